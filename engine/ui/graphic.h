// Base of every visible interface element: colour, ray-cast target flag and the drawing hook.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/gfx/affine.h"
#include "engine/math.h"

namespace engine {

namespace gfx {
class Renderer;
}

// What a graphic needs to draw itself: the renderer, its full transform into reference pixels for
// a local rectangle with y down from its top-left corner, the group alpha above it.
struct UIDrawContext {
  gfx::Renderer* renderer = nullptr;
  gfx::Affine2D toScreen;  // local y-down rectangle (0,0)-(size) -> reference pixels
  Vec2 size;
  float alpha = 1;     // product of the group alphas above
  float pixelScale = 1;
  Color tint{1, 1, 1, 1};  // a button's pressed or disabled tint
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Drawn in a pass above everything else (a guide highlights elements this way).
  bool drawOnTop() const { return drawOnTop_; }
  void SetDrawOnTop(bool on) { drawOnTop_ = on; }

  virtual void Draw(const UIDrawContext& ctx) {}
  // Whether a point of the local rectangle (u, v in 0..1, v down) counts as a hit.
  virtual bool HitAt(float u, float v) const { return true; }
  std::string TypeName() const override { return "Graphic"; }

 private:
  Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  bool drawOnTop_ = false;
};

// A touch target that draws nothing: makes an otherwise empty area tappable.
class TouchCatcher : public Graphic {
 public:
  std::string TypeName() const override { return "EmptyRaycast"; }
};

}  // namespace engine
