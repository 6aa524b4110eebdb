// SpriteRenderer: a textured (or solid) quad under the object's world matrix.
#include "engine/world2d/sprite_renderer.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"

namespace engine {

// Places a sprite as a quad centred on the object's origin. Size comes from SetSize or from the
// picture: 200 x 100 pixels at 100 pixels per unit span 2 x 1. Draw and WorldCorners both start
// from half that size, but list the corners in different orders.
Vec2 SpriteRenderer::size() const {
  if (size_) return *size_;
  if (!sprite_ || pixelsPerUnit <= 0) return {};
  return sprite_->size / pixelsPerUnit;
}

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  const Vec2 h = size() / 2;
  const gfx::Affine2D m = transform().WorldMatrix();
  out[0] = m.Apply({-h.x, -h.y});
  out[1] = m.Apply({-h.x, h.y});
  out[2] = m.Apply({h.x, h.y});
  out[3] = m.Apply({h.x, -h.y});
}

void SpriteRenderer::Draw(const CameraDrawContext& ctx) {
  if (!sprite_ || color_.a <= 0) return;
  const Vec2 h = size() / 2;
  if (h.x <= 0 || h.y <= 0) return;
  const gfx::Affine2D m = ctx.worldToTarget * transform().WorldMatrix();
  // DrawQuad takes top-left, top-right, bottom-right, bottom-left of the picture.
  const Vec2 corners[4] = {m.Apply({-h.x, h.y}), m.Apply({h.x, h.y}), m.Apply({h.x, -h.y}), m.Apply({-h.x, -h.y})};
  gfx::UVRect uv = sprite_->uv;
  // Flipping swaps texture coordinates and leaves the corners alone, so WorldCorners holds for
  // flipped sprites too.
  if (flipX) std::swap(uv.u0, uv.u1);
  if (flipY) std::swap(uv.v0, uv.v1);
  ctx.renderer->DrawQuad(sprite_->texture.get(), uv, corners, color_);
}

}  // namespace engine
