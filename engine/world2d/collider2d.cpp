// Collider ids and the box collider's world outline.
#include "engine/world2d/collider2d.h"

#include <atomic>

#include "engine/game_object.h"

namespace engine {
namespace {
// Gives each collider its number from one atomic counter, and turns a box's local size and offset,
// which FitToRect can fill, into world corners.
std::atomic<uint64_t> g_nextColliderId{1};
}

Collider2D::Collider2D() : id_(g_nextColliderId++) {}

void BoxCollider2D::FitToRect() {
  const Rect r = transform().rect();
  size = {r.w, r.h};
  offset = r.Center();
}

std::array<Vec2, 4> BoxCollider2D::WorldCorners() const {
  const gfx::Affine2D m = transform().WorldMatrix();
  const Vec2 h = size / 2;
  // The corners go round the outline, so neighbours in the array share an edge.
  return {m.Apply({offset.x - h.x, offset.y - h.y}), m.Apply({offset.x - h.x, offset.y + h.y}),
          m.Apply({offset.x + h.x, offset.y + h.y}), m.Apply({offset.x + h.x, offset.y - h.y})};
}

}  // namespace engine
