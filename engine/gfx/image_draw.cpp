// Plain, 9-sliced and filled picture drawing on top of Renderer::DrawQuad.
#include "engine/gfx/image_draw.h"

#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

// Applies the full affine map to each corner, so a rotated or sheared transform gives a
// parallelogram rather than an axis-aligned box.
void QuadCorners(const Affine2D& transform, const ScreenRect& local, Vec2 out[4]) {
  out[0] = transform.Apply({local.x, local.y});
  out[1] = transform.Apply({local.Right(), local.y});
  out[2] = transform.Apply({local.Right(), local.Bottom()});
  out[3] = transform.Apply({local.x, local.Bottom()});
}

std::vector<SlicePiece> SlicePieces(int textureWidth, int textureHeight, Vec2 size, const SliceBorder& border,
                                    const UVRect& uv) {
  std::vector<SlicePiece> pieces;
  // No pieces for an empty texture or rectangle; the texture test also keeps the UV divisions
  // below away from zero.
  if (textureWidth <= 0 || textureHeight <= 0 || size.x <= 0 || size.y <= 0) return pieces;
  float l = border.left, r = border.right, t = border.top, b = border.bottom;
  // Example: borders of 20 and 40 in a width of 30 give k = 0.5, so they become 10 and 20 and the
  // middle column has no width.
  if (l + r > size.x && l + r > 0) {
    const float k = size.x / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > size.y && t + b > 0) {
    const float k = size.y / (t + b);
    t *= k;
    b *= k;
  }
  // The UV cut follows the original borders: a shrunk corner shows the whole corner, scaled down.
  const float du = (uv.u1 - uv.u0) / static_cast<float>(textureWidth);
  const float dv = (uv.v1 - uv.v0) / static_cast<float>(textureHeight);
  // The four cut lines per axis. A 32-texel-wide texture with borders of 10, drawn 100 wide over
  // the full UV range, is cut at 0, 10, 90, 100 and at u = 0, 0.3125, 0.6875, 1.
  const float xs[4] = {0, l, size.x - r, size.x};
  const float ys[4] = {0, t, size.y - b, size.y};
  const float us[4] = {uv.u0, uv.u0 + border.left * du, uv.u1 - border.right * du, uv.u1};
  const float vs[4] = {uv.v0, uv.v0 + border.top * dv, uv.v1 - border.bottom * dv, uv.v1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const ScreenRect local{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // A zero border leaves an empty strip that is skipped, so there may be fewer than nine
      // pieces. Callers must identify a piece by row and col, not by its index.
      if (local.Empty()) continue;
      pieces.push_back({local, {us[col], vs[row], us[col + 1], vs[row + 1]}, row, col});
    }
  }
  return pieces;
}

void DrawImage(Renderer& renderer, const Texture* texture, const Affine2D& transform, Vec2 size, Color tint,
               const UVRect& uv) {
  Vec2 corners[4];
  QuadCorners(transform, {0, 0, size.x, size.y}, corners);
  renderer.DrawQuad(texture, uv, corners, tint);
}

void DrawSliced(Renderer& renderer, const Texture& texture, const Affine2D& transform, Vec2 size,
                const SliceBorder& border, Color tint, bool fillCenter) {
  const auto pieces = SlicePieces(texture.width(), texture.height(), size, border);
  for (const SlicePiece& p : pieces) {
    if (!fillCenter && p.row == 1 && p.col == 1) continue;
    Vec2 corners[4];
    QuadCorners(transform, p.local, corners);
    renderer.DrawQuad(&texture, p.uv, corners, tint);
  }
}

void DrawFilled(Renderer& renderer, const Texture* texture, const Affine2D& transform, Vec2 size, float amount,
                FillOrigin origin, Color tint, const UVRect& uv) {
  const float f = Clamp01(amount);
  if (f <= 0) return;
  ScreenRect local{0, 0, size.x, size.y};
  UVRect part = uv;
  switch (origin) {
    case FillOrigin::Left:
      // Rectangle and UV range are cut by the same fraction, which keeps the picture's scale. With
      // a width of 200 and f = 0.25, the quad covers x 0 to 50 and the first quarter of the u
      // range.
      local.w = size.x * f;
      part.u1 = uv.u0 + (uv.u1 - uv.u0) * f;
      break;
    case FillOrigin::Right:
      // The far edge stays fixed here: the same numbers give x 150 to 200 and the last quarter of
      // the u range.
      local.x = size.x * (1 - f);
      local.w = size.x * f;
      part.u0 = uv.u1 - (uv.u1 - uv.u0) * f;
      break;
    case FillOrigin::Top:
      local.h = size.y * f;
      part.v1 = uv.v0 + (uv.v1 - uv.v0) * f;
      break;
    case FillOrigin::Bottom:
      local.y = size.y * (1 - f);
      local.h = size.y * f;
      part.v0 = uv.v1 - (uv.v1 - uv.v0) * f;
      break;
  }
  Vec2 corners[4];
  QuadCorners(transform, local, corners);
  renderer.DrawQuad(texture, part, corners, tint);
}

}  // namespace engine::gfx
