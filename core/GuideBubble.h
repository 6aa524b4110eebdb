// A guide's speech bubble whose tail points at what the current step is about.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace Core {

// On the bubble: its "tail" child (a picture of its own, drawn before the 9-slice "body" so that the
// body covers its base) follows `target` every frame, sliding along the bubble's edge to below the
// target's centre and turning to the side of the bubble that faces it. Without a target the tail
// hides.
class GuideBubble : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> tail;
  // When the target lies beyond the tail's reach, the bubble itself moves sideways just enough.
  bool slide = false;

  // The tail picture is 120 x 100, pointing up, its tip 44 above its middle; the body's visible edge
  // lies 12 units inside the top of the bubble's rectangle and 28 inside the bottom (its shadow).
  static constexpr float kTailTip = 44;
  static constexpr float kAboveTop = 20;     // the tail's middle over the rectangle's top edge
  static constexpr float kBelowBottom = -4;  // and, turned down, under its bottom edge
  static constexpr float kEdgeMargin = 90;   // the tail keeps clear of the rounded corners

  // A bubble at `pos` of `size` on `parent`, with its tail and body.
  static GuideBubble* Make(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);

  void PointAt(engine::GameObject* what);
  void Update() override { Follow(); }
  // Places the tail now (also done every frame).
  void Follow();
};

}  // namespace Core
