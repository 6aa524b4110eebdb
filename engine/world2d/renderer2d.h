// Base of everything a camera draws in the 2D world (sprites, tile maps, lines) and what it draws with.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/gfx/affine.h"

namespace engine {

namespace gfx {
class Renderer;
}

// One camera pass: the renderer, world space -> pixels of the current drawing space, and how many of
// those pixels one world unit spans (for widths that are given in world units).
struct CameraDrawContext {
  gfx::Renderer* renderer = nullptr;
  gfx::Affine2D worldToTarget;
  float pixelsPerUnit = 1;
};

// Drawn by every camera whose culling mask holds the object's layer, in sortingOrder, ties in tree order.
class Renderer2D : public Component {
 public:
  int sortingOrder = 0;
  virtual void Draw(const CameraDrawContext& ctx) = 0;
  std::string TypeName() const override { return "Renderer"; }
};

}  // namespace engine
