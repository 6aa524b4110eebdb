// The first-time guide of the memory game: four views tapped through, the first bout memorised under
// view 4, then view 5 lets the taps through to the cards.
#pragma once
#include <vector>

#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "core/Subscriptions.h"

namespace FanPaiGame::Scripts {

class GuidePanel : public Core::BasePanel {
 public:
  std::vector<engine::Ref<engine::GameObject>> allGuideView;  // views 0 ... 5
  int curStepCount = 0;
  engine::Ref<Core::EmptyRaycast> emptyRaycast;  // the panel's touch catcher

  void OnInit() override;
  void OnOpen() override;
  void OnBodyClick();

  std::string TypeName() const override { return "GuidePanel"; }

 protected:
  void OnDisable() override;  // hidden: both registrations go

 private:
  void OnOneStepStart(const Core::Payload& obj);
  void GuideFinished(const Core::Payload& obj);
  Core::Subscriptions subs_;
  bool bound_ = false;
};

}  // namespace FanPaiGame::Scripts
