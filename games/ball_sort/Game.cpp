#include "games/ball_sort/Game.h"

#include "core/PlayHand.h"
#include "engine/log.h"
#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/ShiGuanScene.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/Solver.h"
#include "games/ball_sort/UIMgr.h"

namespace ShiGuanGame::Scripts {

Core::GameDesc Describe() { return DescribeTable().WithPlay(&RegisterShiGuanScene, &AutoPlay); }

bool AutoPlay(Core::PlayHand& hand) {
  hand.Wait(0.1);
  auto* ui = UIMgr::Ins;
  if (!ui) return false;
  auto* view = ui->battlePanel ? ui->battlePanel->shiGuanView.get() : nullptr;
  if (!view) return false;
  auto tube = [&](int i) { return view->allShiGuan.at(i)->btnBody->gameObject(); };
  // The guide of level 1: lift at tube 0, drop at tube 2, twice; taps land on its overlay.
  if (ui->guidePanel && ui->guidePanel->gameObject()->activeSelf()) {
    for (int i = 0; i < 4; ++i) {
      hand.Tap(tube(i % 2 == 0 ? 0 : 2));
      hand.Wait(i % 2 == 0 ? 0.25 : 1.0);
    }
  }
  // The solver searches from the very board the game decides taps on.
  auto result = Tools::SolveBallSort(view->Board());
  if (!result.Solved()) {
    engine::Log::Error("autoplay: no solution from the current board");
    return false;
  }
  for (auto [from, to] : result.moves) {
    hand.Tap(tube(from));
    hand.Wait(0.25);
    hand.Tap(tube(to));
    hand.Wait(0.9);
    if (hand.onMove) hand.onMove();
  }
  return true;
}

}  // namespace ShiGuanGame::Scripts
