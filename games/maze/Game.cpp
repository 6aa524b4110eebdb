/*
 * Describes the maze to the framework and plays a level through simulated input. Describe adds the
 * scene registration and the autoplayer to the plain table description. AutoPlay first taps the
 * guide away, then repeats one cycle: solve from the figure's cell, make the plan's first swipe,
 * and wait for the slide to stop.
 */
#include "games/maze/Game.h"

#include "core/PlayHand.h"
#include "engine/log.h"
#include "games/maze/BattleArea.h"
#include "games/maze/GameMgr.h"
#include "games/maze/GuidePanel.h"
#include "games/maze/LabyrinthScene.h"
#include "games/maze/MazeRules.h"
#include "games/maze/Model/LevelParamData.h"
#include "games/maze/Role.h"
#include "games/maze/UIMgr.h"

namespace Labyrinth::Scripts {

Core::GameDesc DescribeTable() {
  return Core::GameDesc::ForTable("Labyrinth", "逃出迷宫", Model::kTableName,
                                   Core::TableShape::RecordDictionary, &Model::CheckTable);
}

Core::GameDesc Describe() { return DescribeTable().WithPlay(&RegisterLabyrinthScene, &AutoPlay); }

namespace {
Core::SwipeDir ToSwipe(Dir d) {
  switch (d) {
    case Dir::Left: return Core::SwipeDir::Left;
    case Dir::Right: return Core::SwipeDir::Right;
    case Dir::Up: return Core::SwipeDir::Up;
    default: return Core::SwipeDir::Down;
  }
}
}  // namespace

bool AutoPlay(Core::PlayHand& hand) {
  hand.Wait(0.1);
  auto* mgr = Mgr::GameMgr::Ins;
  // Held as a reference and tested again after the waits, since frames run in between and the
  // level may be gone by then.
  engine::Ref<BattleArea> area(mgr ? mgr->battleArea.get() : nullptr);
  if (!area) return false;
  // The guide of level 1: a tap per picture, the fifth ends it.
  for (int i = 0; i < 8; ++i) {
    auto* ui = Mgr::UIMgr::Ins;
    auto* guide = ui ? ui->guidePanel.get() : nullptr;
    // Leaves as soon as the guide is hidden or was never shown; the eight rounds are only an upper
    // limit.
    if (!guide || !guide->gameObject()->activeInHierarchy()) break;
    hand.TapAt({540, 1400});
    hand.Wait(0.2);
  }
  for (int swipes = 0; swipes < 500; ++swipes) {
    Role* role = area ? area->role.get() : nullptr;
    if (!role || !role->CurMapGrid) return false;
    if (role->CurMapGrid == area->EndGrid) return true;
    // Solved again after each slide, so only the first swipe of a plan is used and the figure's
    // real stopping cell always counts.
    const MazeRules::SwipePlan plan = MazeRules::SolveSwipes(*role->CurMapGrid);
    if (!plan.reachable || plan.swipes.empty()) {
      engine::Log::Error("autoplay: no way to the end from the figure's cell");
      return false;
    }
    hand.Swipe(ToSwipe(plan.swipes.front()));
    // The slide runs cell by cell; wait for it to stop (a long corridor takes a while).
    for (int f = 0; f < 600; ++f) {
      // At most 600 frames are waited, so a figure that never becomes idle cannot hang the loop.
      Role* r = area ? area->role.get() : nullptr;
      if (!r || r->CurState == State::Idle) break;
      hand.Frame();
    }
    hand.Wait(0.05);
    if (hand.onMove) hand.onMove();
  }
  return false;
}

}  // namespace Labyrinth::Scripts
