/*
 * Turns a press and its release into at most one direction and passes it to the game manager's
 * OnTouchInput listeners.
 */
#include "games/maze/InputMgr.h"

#include <cmath>

#include "games/maze/GameMgr.h"

namespace Labyrinth::Scripts {

std::optional<Dir> InputMgr::SwipeDir(engine::Vec3 down, engine::Vec3 up) {
  const float dx = up.x - down.x, dy = up.y - down.y;
  // The limit itself is not enough: a move of (30, 40) is exactly 50 long and gives no swipe.
  if (!(std::sqrt(dx * dx + dy * dy) > kMinSwipe)) return std::nullopt;
  if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? Dir::Right : Dir::Left;
  return dy > 0 ? Dir::Up : Dir::Down;
}

void InputMgr::OnPointerDown(engine::PointerEventData& e) { mouseDownPos = {e.position.x, e.position.y, 0}; }

void InputMgr::OnPointerUp(engine::PointerEventData& e) {
  mouseUpPos = {e.position.x, e.position.y, 0};
  if (auto dir = SwipeDir(mouseDownPos, mouseUpPos))
    if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnTouchInput.Invoke(*dir);
}

}  // namespace Labyrinth::Scripts
