/*
 * Draws a sprite or a plain coloured rectangle, choosing the drawing call by type, and answers hit
 * tests from the sprite's alpha. Draw first settles the tint, then the fitted rectangle, and only
 * then picks sliced, filled or simple drawing, so aspect fitting applies to all three.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/gfx/image_draw.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite_) return;
  gameObject()->transform().SetSize(sprite_->size);
}

void Image::Draw(const UIDrawContext& ctx) {
  Color c = color();
  Color tint{c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b, c.a * ctx.tint.a * ctx.alpha};
  if (tint.a <= 0.001f) return;
  const gfx::Texture* tex = sprite_ ? sprite_->texture.get() : nullptr;
  gfx::UVRect uv = sprite_ ? sprite_->uv : gfx::UVRect::Full();
  gfx::Affine2D m = ctx.toScreen;
  Vec2 size = ctx.size;
  if (preserveAspect_ && sprite_ && sprite_->size.x > 0 && sprite_->size.y > 0) {
    // The smaller ratio fits both sides: a 200x100 sprite in 100x100 gives 0.5, so 100x50 moved
    // down by 25.
    float s = std::min(size.x / sprite_->size.x, size.y / sprite_->size.y);
    Vec2 fit{sprite_->size.x * s, sprite_->size.y * s};
    m = m * gfx::Affine2D::Translate((size.x - fit.x) / 2, (size.y - fit.y) / 2);
    size = fit;
  }
  switch (type_) {
    case Type::Sliced:
      if (tex && !sprite_->border.IsZero()) {
        gfx::DrawSliced(*ctx.renderer, *tex, m, size, sprite_->border, tint);
        return;
      }
      // Without a texture or a border there is nothing to slice, so it is drawn as a simple image.
      break;
    case Type::Filled:
      gfx::DrawFilled(*ctx.renderer, tex, m, size, fill_, origin_, tint, uv);
      return;
    case Type::Simple:
      break;
  }
  gfx::DrawImage(*ctx.renderer, tex, m, size, tint, uv);
}

bool Image::HitAt(float u, float v) const {
  if (alphaThreshold_ <= 0 || !sprite_) return true;
  return sprite_->AlphaAt(u, v) >= alphaThreshold_;
}

}  // namespace engine
