// Surface helpers for the text rasteriser.
#include "engine/gfx/surface_ops.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine::gfx {

namespace {

// Makes blank 32-bit ARGB surfaces, scales them and composites them, handling each pixel as one
// word with straight alpha in its top byte. Scaling and blending both convert a source of another
// format into a temporary, work on it row by row, and free it at the end unless it is the caller's
// own surface. Scaling gets its result surface from the allocator here. Rows are found through the
// pitch, which counts bytes and may exceed width * 4.
uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}

}  // namespace

// Sizes below 1 become 1, so a zero size still gives a real surface; the caller frees it.
SDL_Surface* NewArgbSurface(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (s) std::memset(s->pixels, 0, static_cast<size_t>(s->h) * s->pitch);
  return s;
}

SDL_Surface* ScaleArgb(SDL_Surface* source, int width, int height) {
  SDL_Surface* src = source->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? source
                         : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return nullptr;
  SDL_Surface* dst = NewArgbSurface(width, height);
  if (!dst) {
    if (src != source) SDL_FreeSurface(src);
    return nullptr;
  }
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  // One side that does not shrink is enough to choose the bilinear stretch.
  if (width >= src->w || height >= src->h) {
    SDL_Rect from{0, 0, src->w, src->h}, to{0, 0, dst->w, dst->h};
    SDL_SoftStretchLinear(src, &from, dst, &to);
  } else {
    const double fx = static_cast<double>(src->w) / dst->w, fy = static_cast<double>(src->h) / dst->h;
    for (int y = 0; y < dst->h; ++y) {
      // Each output pixel averages a box of whole texels that starts where the previous box ended:
      // 109 to 50 gives a step of 2.18, so output 4 takes texels 8 and 9 (8.72 to 10.9, cut down).
      const int y0 = static_cast<int>(y * fy), y1 = std::max(y0 + 1, std::min(src->h, static_cast<int>((y + 1) * fy)));
      uint32_t* out = Row(dst, y);
      for (int x = 0; x < dst->w; ++x) {
        const int x0 = static_cast<int>(x * fx), x1 = std::max(x0 + 1, std::min(src->w, static_cast<int>((x + 1) * fx)));
        uint64_t a = 0, r = 0, g = 0, b = 0;
        for (int sy = y0; sy < y1; ++sy) {
          const uint32_t* in = Row(src, sy);
          for (int sx = x0; sx < x1; ++sx) {
            const uint32_t p = in[sx], pa = p >> 24;
            a += pa;
            r += ((p >> 16) & 0xFF) * pa;
            g += ((p >> 8) & 0xFF) * pa;
            b += (p & 0xFF) * pa;
          }
        }
        const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
        // A wholly transparent box has no weight to divide by.
        if (a == 0) {
          out[x] = 0;
          continue;
        }
        // Alpha is averaged over the texels, colour over their alpha: opaque red beside a clear
        // texel gives alpha 127 and still red 255.
        out[x] = static_cast<uint32_t>((a / n) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a));
      }
    }
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (src != source) SDL_FreeSurface(src);
  return dst;
}

// dest is written as it stands, neither converted nor locked, so it must already be ARGB8888.
void BlendOver(SDL_Surface* dest, SDL_Surface* source, int x, int y) {
  SDL_Surface* src = source->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? source
                         : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return;
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  // With x = -3 the copy starts at source column 3; without overlap the ranges are empty.
  const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  const int sx1 = std::min(src->w, dest->w - x), sy1 = std::min(src->h, dest->h - y);
  for (int sy = sy0; sy < sy1; ++sy) {
    const uint32_t* in = Row(src, sy);
    uint32_t* out = Row(dest, sy + y);
    for (int sx = sx0; sx < sx1; ++sx) {
      const uint32_t s = in[sx], sa = s >> 24;
      if (sa == 0) continue;
      uint32_t& d = out[sx + x];
      const uint32_t da = d >> 24;
      if (sa == 255 || da == 0) {
        d = s;
        continue;
      }
      // For sa = 128 over an opaque pixel, dw = 127 and oa = 255.
      const uint32_t dw = da * (255 - sa) / 255;  // what shows through, in alpha units
      const uint32_t oa = sa + dw;
      auto ch = [&](int shift) {
        return ((((s >> shift) & 0xFF) * sa + ((d >> shift) & 0xFF) * dw) / oa) & 0xFF;
      };
      d = oa << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
    }
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (src != source) SDL_FreeSurface(src);
}

}  // namespace engine::gfx
