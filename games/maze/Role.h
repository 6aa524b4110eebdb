// The player's figure: takes swipes, steps one cell at a time and slides on along corridors.
#pragma once
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world2d/sprite_renderer.h"
#include "games/maze/MapGrid.h"

namespace Labyrinth::Scripts {

enum class State : int32_t { Moving = 0, Idle = 1 };

class Role : public engine::Component {
 public:
  static constexpr float Speed = 0.08f;  // seconds per cell
  // The cell left by the last finished step; null before that, which keeps CornerCheck silent on
  // the first move.
  MapGrid* preMapGrid = nullptr;
  MapGrid* CurMapGrid = nullptr;
  // Directions of the previous and the current step, shifted by MoveOneGrid before each tween.
  Dir preMoveDir = Dir::Left, nextMoveDir = Dir::Left;
  bool isPlaying = false;
  // Stays Moving for a whole slide, not just for one cell.
  State CurState = State::Idle;
  // In a guide level swipes are refused until this is set.
  bool isFinishGuide = false;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  void OnInit(MapGrid* startGrid);
  void OnTouchInput(Dir dir);
  void MoveOneGrid(MapGrid* targetMapGrid);
  void CornerCheck();
  std::string TypeName() const override { return "Role"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGuideFinished(const Core::Payload&);
  void OnGameStart(const Core::Payload& tuple);
  void OnGameStop(const Core::Payload&);
  void StepDone(MapGrid* target);
  Core::Subscriptions subs_;
  // Replaced at each step and kept so that OnDestroy can kill the running one.
  engine::TweenPtr moveTween_;
};

}  // namespace Labyrinth::Scripts
