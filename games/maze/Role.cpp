/*
 * Moves the figure through the maze, one tween per cell. A swipe counts only while the figure is
 * idle and the game is playing; it starts a step to the neighbouring cell, and the step's
 * completion either starts the next one along a corridor or returns the figure to idle. Positions,
 * turns and finished steps go out as GameMgr events. OnInit has to set the current cell and the
 * game start event has to arrive before a swipe has any effect.
 */
#include "games/maze/Role.h"

#include "core/AudioMgr.h"
#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "games/maze/GameMgr.h"
#include "games/maze/MazeRules.h"
#include "games/maze/Model/LevelParamData.h"

namespace Labyrinth::Scripts {

void Role::OnInit(MapGrid* startGrid) {
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnTouchInput.Add(this, [this](Dir d) { OnTouchInput(d); });
  CurMapGrid = startGrid;
  if (startGrid) transform().SetLocalPosition(startGrid->pos);
  subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &Role::OnGuideFinished);
  subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &Role::OnGameStart);
  subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStop, this, &Role::OnGameStop);
  if (auto* pic = spriteRenderer.get()) pic->transform().SetLocalPosition({0.5f, 0.5f, 0});
}

void Role::OnDestroy() {
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnTouchInput.Remove(this);
  // A slide in progress ends with the figure: nothing may step a destroyed figure on.
  if (moveTween_) moveTween_->Kill();
  moveTween_.reset();
  subs_.Clear();
}

void Role::OnGuideFinished(const Core::Payload&) { isFinishGuide = true; }

void Role::OnGameStart(const Core::Payload& tuple) {
  const auto& row = tuple.Get<0, Model::LevelParamData>();
  if (auto* pic = spriteRenderer.get())
    pic->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Labyrinth/Labyrinth_Style" +
                                                              std::to_string(row.SkinStyleID) + "_Role"));
  isPlaying = true;
}

void Role::OnGameStop(const Core::Payload&) { isPlaying = false; }

void Role::OnTouchInput(Dir dir) {
  if (CurState == State::Moving || !isPlaying || !CurMapGrid) return;
  auto* mgr = Mgr::GameMgr::Ins;
  if (mgr && mgr->IsGuide() && !isFinishGuide) return;
  MapGrid* next = CurMapGrid->Neighbor(dir);
  if (next && next->type != GridType::Wall) MoveOneGrid(next);
}

// The directions are shifted before CornerCheck, which compares them, and CurMapGrid is still the
// cell being left, because that is where a turn is reported.
void Role::MoveOneGrid(MapGrid* target) {
  CurState = State::Moving;
  preMoveDir = nextMoveDir;
  nextMoveDir = MazeRules::DirOf(*CurMapGrid, target);
  CornerCheck();
  // The callbacks hold this handle and test it, because the figure may be gone by the time they
  // run.
  engine::Ref<Role> self(this);
  moveTween_ = engine::DOLocalMove(gameObject(), target->pos, Speed);
  moveTween_->SetEase(engine::Ease::Linear)
      .OnUpdate([self] {
        Role* r = self.get();
        if (!r) return;
        if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnMoveUpdate.Invoke(r->transform().localPosition());
      })
      .OnComplete([self, target] {
        if (Role* r = self.get()) r->StepDone(target);
      });
}

void Role::StepDone(MapGrid* target) {
  preMapGrid = CurMapGrid;
  CurMapGrid = target;
  auto* mgr = Mgr::GameMgr::Ins;
  engine::Ref<Role> self(this);
  if (mgr) mgr->OnMoveOneGridEnd.Invoke(target->pos);
  // Listeners of the event may destroy the figure, so the handle is tested before members are
  // touched again.
  if (!self) return;
  auto click = [] { Core::ZefGL::AudioMgr().PlayEffectAudio("Click", 1); };
  if (target->type == GridType::End) {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(Core::GameResult::Win));
    if (!self) return;
    CurState = State::Idle;
    click();
    return;
  }
  if (MazeRules::SlidesOn(*target)) {
    // Of a corridor cell's two open sides, the one that is not the cell just left leads on;
    // CurState stays Moving meanwhile, so swipes are refused until the slide stops.
    for (MapGrid* g : target->CanMoveGrid())
      if (g != preMapGrid) {
        MoveOneGrid(g);
        return;
      }
  }
  CurState = State::Idle;
  click();
}

void Role::CornerCheck() {
  if (!preMapGrid) return;
  // Right then Up reports the cell between them; Right then Right or Right then Left reports
  // nothing.
  if (nextMoveDir == preMoveDir || nextMoveDir == Opposite(preMoveDir)) return;
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnMoveCorner.Invoke(CurMapGrid->pos);
}

}  // namespace Labyrinth::Scripts
