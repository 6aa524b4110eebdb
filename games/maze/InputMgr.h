// Swipe detection: a full-screen touch target under the guide; a release more than 50 px from
// the press is a swipe in its main direction, sent to the manager's swipe listeners.
#pragma once
#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/event_handlers.h"
#include "games/maze/MapGrid.h"

namespace Labyrinth::Scripts {

class InputMgr : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  static constexpr float kMinSwipe = 50;
  engine::Vec3 mouseDownPos, mouseUpPos;  // reference pixels, y up
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  // The swipe from `down` to `up`, if the pointer moved more than kMinSwipe; a tie is vertical.
  static std::optional<Dir> SwipeDir(engine::Vec3 down, engine::Vec3 up);
  std::string TypeName() const override { return "InputMgr"; }
};

}  // namespace Labyrinth::Scripts
