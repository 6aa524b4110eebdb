// Drawing a picture into a local rectangle placed by an affine transform: plain, 9-sliced, or partly filled.
#pragma once
#include <vector>

#include "engine/gfx/affine.h"
#include "engine/gfx/rects.h"
#include "engine/math.h"

namespace engine::gfx {

class Renderer;
class Texture;

// Border widths in texture pixels, in the editor's order: left, bottom, right, top.
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// One of the nine pieces: where it goes in the local rectangle and which part of the picture it shows.
struct SlicePiece {
  ScreenRect local;
  UVRect uv;
  int row = 0, col = 0;  // 0..2 from the top-left; (1, 1) is the centre
};

// Where the fill of a progress-bar picture starts.
enum class FillOrigin { Left, Right, Top, Bottom };

// Corners tl, tr, br, bl of a local rectangle (y down) under a transform.
void QuadCorners(const Affine2D& transform, const ScreenRect& local, Vec2 out[4]);

// The pieces of a size.x x size.y rectangle: corners keep their pixel size (1 texture pixel per unit),
// edges stretch one way, the centre both ways. Borders wider than the rectangle shrink in proportion.
std::vector<SlicePiece> SlicePieces(int textureWidth, int textureHeight, Vec2 size, const SliceBorder& border,
                                    const UVRect& uv = UVRect::Full());

// The local rectangle is (0, 0)-(size) with y down; the transform places it in the drawing space.
void DrawImage(Renderer& renderer, const Texture* texture, const Affine2D& transform, Vec2 size, Color tint,
               const UVRect& uv = UVRect::Full());
void DrawSliced(Renderer& renderer, const Texture& texture, const Affine2D& transform, Vec2 size,
                const SliceBorder& border, Color tint, bool fillCenter = true);
// Shows the fraction amount (clamped to 0..1) of the picture, cut from origin, without stretching it.
void DrawFilled(Renderer& renderer, const Texture* texture, const Affine2D& transform, Vec2 size, float amount,
                FillOrigin origin, Color tint, const UVRect& uv = UVRect::Full());

}  // namespace engine::gfx
