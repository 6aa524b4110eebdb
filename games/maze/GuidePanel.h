// The maze guide: four pictures, each advanced by a tap anywhere; the fifth tap ends it.
#pragma once
#include <vector>

#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "core/Subscriptions.h"

namespace Labyrinth::Scripts {

class GuidePanel : public Core::BasePanel {
 public:
  std::vector<engine::Ref<engine::GameObject>> allGuideView;  // steps 0 ... 3
  engine::Ref<engine::GameObject> imgFinger;
  int curStepCount = 0;
  void OnInit() override;
  void OnOpen() override;
  void OnBodyClick();
  std::string TypeName() const override { return "GuidePanel"; }

 protected:
  void OnDisable() override;  // hidden: both registrations go
  void OnDestroy() override;

 private:
  void OnOneStepStart(const Core::Payload& obj);
  void GuideFinished(const Core::Payload& obj);
  Core::Subscriptions subs_;
};

}  // namespace Labyrinth::Scripts
