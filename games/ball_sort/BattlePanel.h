// The board panel: holds the board and applies the prop (one extra empty tube).
#pragma once
#include "core/Subscriptions.h"
#include "core/BasePanel.h"
#include "core/EventSys.h"

namespace ShiGuanGame::Scripts {

class ShiGuanView;

class BattlePanel : public Core::BasePanel {
 public:
  engine::Ref<ShiGuanView> shiGuanView;
  void OnInit() override;

 protected:
  void OnDestroy() override;

 private:
  void OnUseProp(const Core::Payload& obj);
  Core::Subscriptions subs_;
};

}  // namespace ShiGuanGame::Scripts
