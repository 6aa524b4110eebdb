// The headless renderer's own rasteriser: tinted, textured triangles on ARGB8888 pixels, exact and fast.
#pragma once
#include <cstdint>

namespace engine::gfx {

class TexelRuns;

// Pixels in memory, ARGB8888 (straight alpha, as SDL surfaces), pitch in pixels.
struct SoftSurface {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// A texture's pixels with colour premultiplied by alpha, so that filtering never darkens edges. The buffer has
// a one-texel border that repeats the edge texels: (width + 2) x (height + 2), texel (0, 0) at index width + 3.
// Instead of the buffer, a large picture may come as runs (premultiplied null): the rows a draw reaches are
// expanded for it alone.
struct SoftTexture {
  const uint32_t* premultiplied = nullptr;
  int width = 0, height = 0;
  bool linear = true;
  const TexelRuns* runs = nullptr;
};

// Pixel rectangle [x0, x1) x [y0, y1) that drawing may touch.
struct SoftClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct SoftVertex {
  float x, y;  // pixels; pixel (i, j) is covered when its centre (i + 0.5, j + 0.5) is inside
  float u, v;
  uint8_t r, g, b, a;
};

// Blends like SDL_BLENDMODE_BLEND: rgb = src.rgb * src.a + dst.rgb * (1 - src.a), a = src.a + dst.a * (1 - src.a),
// with src = texel * tint (or the tint alone without a texture). Shared edges follow the top-left rule, so
// triangles that meet cover every pixel exactly once.
void DrawSoftTriangles(const SoftSurface& dst, const SoftClip& clip, const SoftTexture* texture,
                       const SoftVertex* vertices, int vertexCount, const int* indices, int indexCount);
void FillSoft(const SoftSurface& dst, uint32_t argb);
// Off: every span is drawn by the plain per-pixel loops (the same pixels; for checking the fast spans).
void UseFastSoftSpans(bool on);

}  // namespace engine::gfx
