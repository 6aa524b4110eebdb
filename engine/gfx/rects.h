// Rectangles of the drawing code: screen rectangles in reference pixels (y down) and texture UV rectangles.
#pragma once
#include <algorithm>

#include "engine/math.h"

namespace engine::gfx {

// x, y is the top-left corner; y grows downwards, as on screen.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr bool Empty() const { return w <= 0 || h <= 0; }
  constexpr bool operator==(const ScreenRect&) const = default;
  static ScreenRect Intersect(const ScreenRect& p, const ScreenRect& q) {
    const float x0 = std::max(p.x, q.x), y0 = std::max(p.y, q.y);
    const float x1 = std::min(p.Right(), q.Right()), y1 = std::min(p.Bottom(), q.Bottom());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
};

// Texture coordinates 0..1; v = 0 is the top row of the picture.
struct UVRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  constexpr bool operator==(const UVRect&) const = default;
  static constexpr UVRect Full() { return {}; }
};

}  // namespace engine::gfx
