// The ball-sort guide: one picture per step over a dimmed board; taps go to the highlighted tube.
#pragma once
#include <vector>

#include "core/Subscriptions.h"
#include "core/BasePanel.h"
#include "core/EventSys.h"

namespace ShiGuanGame::Scripts {

class GuidePanel : public Core::BasePanel {
 public:
  std::vector<engine::Ref<engine::GameObject>> allGuideView;  // steps 0 ... 3
  void OnInit() override;
  void OnOpen() override;

 protected:
  void OnDisable() override;  // hidden: both registrations go

 private:
  void OnOneStepStart(const Core::Payload& obj);
  void GuideFinished(const Core::Payload& obj);
  void Unregister();
  Core::Subscriptions subs_;
};

}  // namespace ShiGuanGame::Scripts
