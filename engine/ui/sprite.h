// A picture as the interface draws it: a texture region with its pixel size and 9-slice border.
#pragma once
#include <memory>
#include <string>

#include "engine/gfx/image_draw.h"
#include "engine/gfx/rects.h"
#include "engine/gfx/texture.h"
#include "engine/math.h"

namespace engine {

struct Sprite {
  std::shared_ptr<gfx::Texture> texture;
  std::string path;  // the resource path it was loaded from
  gfx::UVRect uv = gfx::UVRect::Full();
  Vec2 size;  // natural size in pixels
  gfx::SliceBorder border;
  // Alpha at a point of the sprite, u, v in 0..1 with v = 0 at the top.
  float AlphaAt(float u, float v) const {
    if (!texture) return 1;
    return texture->AlphaAtUV(uv.u0 + (uv.u1 - uv.u0) * u, uv.v0 + (uv.v1 - uv.v0) * v);
  }
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
