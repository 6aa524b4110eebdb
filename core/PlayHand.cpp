/*
 * Turns gestures into queued pointer events and runs one frame after each, so that no two share a
 * frame. Tap, Drag and Swipe are all built from Press, Move and Release.
 */
#include "core/PlayHand.h"

#include <algorithm>
#include <cmath>

namespace Core {

engine::Vec2 PlayHand::CentreOf(const engine::GameObject& go) {
  auto b = engine::UISystem::ScreenBounds(go);
  return {b.x + b.w / 2, b.y + b.h / 2};
}

void PlayHand::Tap(engine::GameObject* go) {
  if (go) TapAt(CentreOf(*go));
}

void PlayHand::TapAt(engine::Vec2 screen) {
  Press(screen);
  Release(screen);
}

void PlayHand::Press(engine::Vec2 screen) {
  ui_.QueuePointerDown(screen);
  Frame();
}

void PlayHand::Move(engine::Vec2 screen) {
  ui_.QueuePointerMove(screen);
  Frame();
}

void PlayHand::Release(engine::Vec2 screen) {
  ui_.QueuePointerUp(screen);
  Frame();
}

void PlayHand::Drag(engine::Vec2 a, engine::Vec2 b, double seconds) {
  Press(a);
  // Rounded because 0.15 / kFrame falls just short of 9 and would truncate to 8; the last move
  // lands on b, so the release adds no jump.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
  for (int k = 1; k <= steps; ++k) Move(a + (b - a) * (static_cast<float>(k) / steps));
  Release(b);
}

void PlayHand::Swipe(SwipeDir dir, float length) {
  const engine::Vec2 mid{540.f, 960.f};
  engine::Vec2 d{0, 0};
  switch (dir) {
    case SwipeDir::Up: d = {0, -length}; break;
    case SwipeDir::Down: d = {0, length}; break;
    case SwipeDir::Left: d = {-length, 0}; break;
    case SwipeDir::Right: d = {length, 0}; break;
  }
  // Centred on mid: Up with length 400 runs from y 1160 to y 760 in six moves.
  Drag(mid - d * 0.5f, mid + d * 0.5f, 0.1);
}

void PlayHand::Wait(double seconds) { world_.Advance(seconds, kFrame); }

}  // namespace Core
