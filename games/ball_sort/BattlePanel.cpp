#include "games/ball_sort/BattlePanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "games/ball_sort/ShiGuanView.h"

namespace ShiGuanGame::Scripts {

void BattlePanel::OnInit() {
  BasePanel::OnInit();
  if (auto* view = shiGuanView.get()) view->Init();
  gameObject()->SetActive(false);
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnUseProp, this, &BattlePanel::OnUseProp);
}

void BattlePanel::OnDestroy() {
  subs_.Clear();
}

void BattlePanel::OnUseProp(const Core::Payload& obj) {
  const auto& reply = obj.Get<0, Core::UsePropReply>();
  auto* view = shiGuanView.get();
  if (!view) return;
  if (view->CanAddShiGuan()) {
    if (reply) reply(true);
    view->CreateShiGuan(nullptr, {});
    view->FollowLiftedBall();
    view->ShowPropAvailability();
  } else if (reply) {
    reply(false);
  }
}

}  // namespace ShiGuanGame::Scripts
