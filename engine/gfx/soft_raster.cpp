// Software rasteriser: fixed-point edge functions with the top-left rule, exact spans per row, premultiplied
// nearest or bilinear sampling, SDL's blend equation in 8-bit integer arithmetic.
#include "engine/gfx/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/gfx/texel_runs.h"
#include "engine/parallel.h"

// Four pixels at a time with SSE2 (baseline on x86-64); the browser build and other CPUs take the
// per-pixel loops, which give the same pixels.
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define SOFT_SSE2 1
#include <emmintrin.h>
#else
#define SOFT_SSE2 0
#endif

namespace engine::gfx {

namespace {

constexpr int kSubBits = 8;  // sub-pixel precision of vertex positions
constexpr int64_t kOne = int64_t{1} << kSubBits;
constexpr int64_t kHalf = kOne / 2;
constexpr float kMaxCoord = 32768.f;  // keeps every edge product inside 64 bits
constexpr int kFlatScanTexels = 64 * 64;  // pictures up to this size are checked for a single colour

// The per-pixel helpers must inline into the span loops even where the compiler would rather not.
#define SOFT_INLINE inline __attribute__((always_inline))

// The four 8-bit channels of p times k / 255, rounded (k in 0..255).
SOFT_INLINE uint32_t Scale4(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

SOFT_INLINE uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Premultiplied source over a straight-alpha destination: the same result as SDL's blend of the straight source.
SOFT_INLINE void Blend(uint32_t& d, uint32_t s) {
  const uint32_t sa = s >> 24;
  if (sa == 255) {
    d = s;
  } else if (sa != 0) {
    d = s + Scale4(d, 255 - sa);
  }
}

// A premultiplied texel times a tint (r, g, b, a): colour by r*a, g*a, b*a, alpha by a.
struct Tint {
  uint32_t r, g, b, a;
  uint32_t kr = 0, kg = 0, kb = 0;  // r*a, g*a, b*a in 0..255
  Tint(uint32_t r_, uint32_t g_, uint32_t b_, uint32_t a_)
      : r(r_), g(g_), b(b_), a(a_), kr(Mul255(r_, a_)), kg(Mul255(g_, a_)), kb(Mul255(b_, a_)) {}
  bool white() const { return r == 255 && g == 255 && b == 255 && a == 255; }
  SOFT_INLINE uint32_t Apply(uint32_t t) const {
    // Grey tints (black silhouettes, white fades) scale the three colour channels alike.
    if (kr == kg && kg == kb) return (Scale4(t, kr) & 0x00FFFFFFu) | Mul255(t >> 24, a) << 24;
    return Mul255(t >> 24, a) << 24 | Mul255((t >> 16) & 0xFF, kr) << 16 | Mul255((t >> 8) & 0xFF, kg) << 8 |
           Mul255(t & 0xFF, kb);
  }
  uint32_t Solid() const { return a << 24 | kr << 16 | kg << 8 | kb; }
};

SOFT_INLINE uint32_t Lerp4(uint32_t p, uint32_t q, uint32_t f) {  // f in 0..256
  const uint32_t g = 256 - f;
  const uint32_t rb = (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// Texel lookups in 16.16 fixed point; coordinates are clamped into the texture, whose border makes the
// clamp-to-edge neighbours of the outermost texels valid without further checks.
struct Sampler {
  const uint32_t* px = nullptr;  // texel (0, 0)
  int32_t stride = 0;
  int32_t maxU = 0, maxV = 0;  // width, height in 16.16
  template <bool Clamp>
  SOFT_INLINE uint32_t Nearest(int32_t u, int32_t v) const {
    if constexpr (Clamp) {
      u = std::clamp(u, 0, maxU - 1);
      v = std::clamp(v, 0, maxV - 1);
    }
    return px[(v >> 16) * stride + (u >> 16)];
  }
  template <bool Clamp>
  SOFT_INLINE uint32_t Bilinear(int32_t u, int32_t v) const {
    if constexpr (Clamp) {
      u = std::clamp(u, 0, maxU);
      v = std::clamp(v, 0, maxV);
    }
    // Sample positions are texel centres at +0.5: shift so that the integer part is the upper-left texel.
    u -= 0x8000;
    v -= 0x8000;
    const int32_t x = u >> 16, y = v >> 16;  // -1 .. width-1, on the border at worst
    const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    const uint32_t* r0 = px + y * stride + x;
    const uint32_t* r1 = r0 + stride;
    const uint32_t a = r0[0], b = r0[1], c = r1[0], d = r1[1];
    // Flat-coloured art is mostly runs of equal texels, where filtering changes nothing.
    if (a == b && a == c && a == d) return a;
    return Lerp4(Lerp4(a, b, fx), Lerp4(c, d, fx), fy);
  }
};

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// An attribute as a plane over pixel space: value(x, y) = dx * x + dy * y + c.
struct Plane {
  double dx = 0, dy = 0, c = 0;
  static Plane Through(const double X[3], const double Y[3], double a0, double a1, double a2) {
    const double d = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    Plane p;
    p.dx = ((a1 - a0) * (Y[2] - Y[0]) - (a2 - a0) * (Y[1] - Y[0])) / d;
    p.dy = ((a2 - a0) * (X[1] - X[0]) - (a1 - a0) * (X[2] - X[0])) / d;
    p.c = a0 - p.dx * X[0] - p.dy * Y[0];
    return p;
  }
  double At(double x, double y) const { return dx * x + dy * y + c; }
};

enum class Mode { Solid, Nearest, Bilinear };

// One span of a triangle with one tint: sample, tint, blend. Clamp is off when the whole span is known to
// sample inside the texture.
template <Mode M, bool Plain, bool Clamp>
void TexturedSpan(uint32_t* out, int x0, int x1, int32_t u, int32_t v, int32_t du, int32_t dv, const Sampler& s,
                  const Tint& tint) {
  for (int x = x0; x <= x1; ++x, u += du, v += dv) {
    const uint32_t t = M == Mode::Nearest ? s.Nearest<Clamp>(u, v) : s.Bilinear<Clamp>(u, v);
    if (t >> 24) Blend(out[x], Plain ? t : tint.Apply(t));
  }
}

bool fastSpans = true;  // off only to check the fast spans against the per-pixel ones

#if SOFT_SSE2
// Each 16-bit lane times its factor, over 255, rounded: Mul255 lane by lane.
SOFT_INLINE __m128i Mul255x8(__m128i x, __m128i k) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// (p * (256 - f) + q * f) >> 8 in each 16-bit lane, as Lerp4 per channel: the sum stays within 65280.
SOFT_INLINE __m128i Lerp8(__m128i p, __m128i q, __m128i f) {
  const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, g), _mm_mullo_epi16(q, f)), 8);
}

// Four premultiplied sources (texels, tinted) over four destination pixels, as Blend does each.
SOFT_INLINE void Blend4(uint32_t* d, __m128i s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sa = _mm_srli_epi32(s, 24);
  const __m128i clear = _mm_cmpeq_epi32(sa, zero);
  const int clearMask = _mm_movemask_epi8(clear);
  if (clearMask == 0xFFFF) return;
  const int opaqueMask = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_set1_epi32(255)));
  if (opaqueMask == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s);
    return;
  }
  const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // 255 - alpha in every lane of its pixel; an opaque source scales the destination to nothing.
  __m128i k = _mm_sub_epi32(_mm_set1_epi32(255), sa);
  k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
  const __m128i lo = Mul255x8(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(k, k));
  const __m128i hi = Mul255x8(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(k, k));
  // Whole words added, carries and all, as the per-pixel blend adds them.
  const __m128i blended = _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, blended)));
}

// The tint's factors per channel (b, g, r, a in memory order) for two pixels in 16-bit lanes.
SOFT_INLINE __m128i TintFactors(const Tint& t) {
  return _mm_set_epi16(static_cast<int16_t>(t.a), static_cast<int16_t>(t.kr), static_cast<int16_t>(t.kg),
                       static_cast<int16_t>(t.kb), static_cast<int16_t>(t.a), static_cast<int16_t>(t.kr),
                       static_cast<int16_t>(t.kg), static_cast<int16_t>(t.kb));
}

// The bilinear span four pixels at a time: the same texels, weights and integer steps as Sampler::Bilinear,
// then the tint and the blend. Returns the first pixel left for the per-pixel loop.
template <bool Plain, bool Clamp>
int BilinearSpan4(uint32_t* out, int x0, int x1, int32_t& u, int32_t& v, int32_t du, int32_t dv, const Sampler& s,
                  const Tint& tint) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k = TintFactors(tint);
  int x = x0;
  for (; x + 3 <= x1; x += 4) {
    __m128i top[4], bottom[4];  // texels a b of each pixel, then c d, in the low 64 bits
    uint32_t fx[4], fy[4];
    for (int i = 0; i < 4; ++i, u += du, v += dv) {
      int32_t su = u, sv = v;
      if constexpr (Clamp) {
        su = std::clamp(su, 0, s.maxU);
        sv = std::clamp(sv, 0, s.maxV);
      }
      su -= 0x8000;
      sv -= 0x8000;
      fx[i] = (static_cast<uint32_t>(su) >> 8) & 0xFF;
      fy[i] = (static_cast<uint32_t>(sv) >> 8) & 0xFF;
      const uint32_t* r0 = s.px + (sv >> 16) * s.stride + (su >> 16);
      top[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
      bottom[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + s.stride));
    }
    // Fully transparent texels all round (the clear space between rays) leave the pixels as they are.
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(top[0], top[1]), _mm_or_si128(top[2], top[3])),
                                     _mm_or_si128(_mm_or_si128(bottom[0], bottom[1]), _mm_or_si128(bottom[2], bottom[3])));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) continue;
    // Pixels 0 and 1, then 2 and 3: a b -> left and right texels side by side, channels in 16-bit lanes.
    auto lerp = [&](int i) {
      const __m128i fxw = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(fx[i])),
                                             _mm_set1_epi16(static_cast<int16_t>(fx[i + 1])));
      const __m128i fyw = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(fy[i])),
                                             _mm_set1_epi16(static_cast<int16_t>(fy[i + 1])));
      const __m128i t = _mm_unpacklo_epi32(top[i], top[i + 1]);        // a0 a1 b0 b1
      const __m128i b = _mm_unpacklo_epi32(bottom[i], bottom[i + 1]);  // c0 c1 d0 d1
      const __m128i upper = Lerp8(_mm_unpacklo_epi8(t, zero), _mm_unpackhi_epi8(t, zero), fxw);
      const __m128i lower = Lerp8(_mm_unpacklo_epi8(b, zero), _mm_unpackhi_epi8(b, zero), fxw);
      const __m128i texel = Lerp8(upper, lower, fyw);
      return Plain ? texel : Mul255x8(texel, k);
    };
    Blend4(out + x, _mm_packus_epi16(lerp(0), lerp(2)));
  }
  return x;
}
#endif

template <Mode M, bool Plain>
void TexturedSpan(uint32_t* out, int x0, int x1, int32_t u, int32_t v, int32_t du, int32_t dv, const Sampler& s,
                  const Tint& tint) {
  // u and v move linearly, so the ends of the span bound every sample.
  const int64_t ue = u + int64_t{du} * (x1 - x0), ve = v + int64_t{dv} * (x1 - x0);
  const int64_t hiU = M == Mode::Nearest ? s.maxU - 1 : s.maxU, hiV = M == Mode::Nearest ? s.maxV - 1 : s.maxV;
  const bool inside = std::min<int64_t>(u, ue) >= 0 && std::max<int64_t>(u, ue) <= hiU &&
                      std::min<int64_t>(v, ve) >= 0 && std::max<int64_t>(v, ve) <= hiV;
#if SOFT_SSE2
  if (M == Mode::Bilinear && fastSpans) {
    x0 = inside ? BilinearSpan4<Plain, false>(out, x0, x1, u, v, du, dv, s, tint)
                : BilinearSpan4<Plain, true>(out, x0, x1, u, v, du, dv, s, tint);
    if (x0 > x1) return;
  }
#endif
  if (inside) {
    TexturedSpan<M, Plain, false>(out, x0, x1, u, v, du, dv, s, tint);
  } else {
    TexturedSpan<M, Plain, true>(out, x0, x1, u, v, du, dv, s, tint);
  }
}

// A triangle's corners in 1/256 pixel, turned to run counter-clockwise; false when it covers no area.
bool Snap(const SoftVertex* v0, const SoftVertex* v1, const SoftVertex* v2, int64_t X[3], int64_t Y[3],
          const SoftVertex* vs[3]) {
  vs[0] = v0;
  vs[1] = v1;
  vs[2] = v2;
  for (int i = 0; i < 3; ++i) {
    X[i] = std::llround(std::clamp(vs[i]->x, -kMaxCoord, kMaxCoord) * kOne);
    Y[i] = std::llround(std::clamp(vs[i]->y, -kMaxCoord, kMaxCoord) * kOne);
  }
  const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return false;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(vs[1], vs[2]);
  }
  return true;
}

bool UniformTint(const SoftVertex* const vs[3]) {
  for (int i = 1; i < 3; ++i) {
    if (vs[i]->r != vs[0]->r || vs[i]->g != vs[0]->g || vs[i]->b != vs[0]->b || vs[i]->a != vs[0]->a) return false;
  }
  return true;
}

bool Sampleable(const SoftTexture& tex) {
  return tex.width > 0 && tex.height > 0 && tex.width < 32768 && tex.height < 32768;
}

// Texel coordinates as planes over the pixels, and how they are sampled: filtering changes nothing where
// there is one texel per pixel with texel centres on pixel centres.
Mode TexelPlanes(const SoftTexture& tex, const SoftVertex* const vs[3], const double PX[3], const double PY[3], Plane& pu,
                 Plane& pv) {
  pu = Plane::Through(PX, PY, vs[0]->u * tex.width, vs[1]->u * tex.width, vs[2]->u * tex.width);
  pv = Plane::Through(PX, PY, vs[0]->v * tex.height, vs[1]->v * tex.height, vs[2]->v * tex.height);
  Mode mode = tex.linear ? Mode::Bilinear : Mode::Nearest;
  if (mode == Mode::Bilinear && std::fabs(pu.dx - 1) < 1e-3 && std::fabs(pu.dy) < 1e-3 && std::fabs(pv.dx) < 1e-3 &&
      std::fabs(pv.dy - 1) < 1e-3) {
    const double fu = pu.At(0.5, 0.5), fv = pv.At(0.5, 0.5);
    if (std::fabs(fu - std::floor(fu) - 0.5) < 1e-3 && std::fabs(fv - std::floor(fv) - 0.5) < 1e-3) mode = Mode::Nearest;
  }
  return mode;
}

// Texel coordinates in 16.16 fixed point; clamped so that far-off values cannot wrap.
int32_t Fixed(double t) { return static_cast<int32_t>(std::clamp(t * 65536.0, -2e9, 2e9)); }

// A filtered span of a picture kept as runs where the texel row does not change along the span and the
// column does not fall (an upright picture, scaled, not mirrored): stretches of pixels whose four texels lie
// in one run of each of the two rows are one colour, worked out once; only the pixels across a run's end are
// sampled one by one. The same texels, weights and sums as Sampler::Bilinear.
template <bool Plain>
void UprightRunsSpan(uint32_t* out, int x0, int x1, int32_t u, int32_t v, int32_t du, const TexelRuns& runs,
                     int32_t maxU, int32_t maxV, const Tint& tint) {
  const int w = runs.width(), h = runs.height();
  const int32_t sv = std::clamp(v, 0, maxV) - 0x8000;
  const int y = sv >> 16;
  const uint32_t fy = (static_cast<uint32_t>(sv) >> 8) & 0xFF;
  // Cursors over a row's runs, moving right only: the run holding a column, and where it stops.
  struct Cursor {
    TexelRuns::RowView row;
    uint32_t k = 0;
    SOFT_INLINE uint32_t To(int col) {
      while (row.ends[k] <= col) ++k;
      return row.colours[k];
    }
    int end() const { return row.ends[k]; }
  };
  Cursor a0{runs.RowRuns(std::clamp(y, 0, h - 1))}, b0{runs.RowRuns(std::clamp(y + 1, 0, h - 1))};
  Cursor a1 = a0, b1 = b0;
  auto emit = [&](uint32_t t, int from, int to) {
    if ((t >> 24) == 0) return;
    const uint32_t c = Plain ? t : tint.Apply(t);
    const uint32_t sa = c >> 24;
    if (sa == 255) {
      std::fill(out + from, out + to + 1, c);
    } else if (sa != 0) {
      for (int x = from; x <= to; ++x) Blend(out[x], c);
    }
  };
  const int n = x1 - x0 + 1;
  for (int k = 0; k < n;) {
    const int32_t uk = static_cast<int32_t>(u + int64_t{k} * du);  // as stepping pixel by pixel gets there
    const int32_t su = std::clamp(uk, 0, maxU) - 0x8000;
    const int col = su >> 16;
    const int ca = std::clamp(col, 0, w - 1), cb = std::clamp(col + 1, 0, w - 1);
    const uint32_t a = a0.To(ca), b = a1.To(cb), c = b0.To(ca), d = b1.To(cb);
    if (a0.k != a1.k || b0.k != b1.k) {
      const uint32_t fx = (static_cast<uint32_t>(su) >> 8) & 0xFF;
      emit(Lerp4(Lerp4(a, b, fx), Lerp4(c, d, fx), fy), x0 + k, x0 + k);
      ++k;
      continue;
    }
    // Both columns stay in these runs while column + 1 < end, i.e. while u < (end - 1) + 1/2 in 16.16.
    const int end = std::min(a0.end(), b0.end());
    int64_t last = n - 1;
    if (end < w && du > 0) {
      const int64_t limit = (int64_t{end - 1} << 16) + 0x8000;
      last = std::min<int64_t>(last, (limit - uk + du - 1) / du - 1 + k);
    }
    emit(Lerp4(a, c, fy), x0 + k, x0 + static_cast<int>(last));
    k = static_cast<int>(last) + 1;
  }
}

void Triangle(const SoftSurface& dst, const SoftClip& clip, const SoftTexture* tex, const SoftVertex* v0,
              const SoftVertex* v1, const SoftVertex* v2) {
  const SoftVertex* vs[3];
  int64_t X[3], Y[3];
  if (!Snap(v0, v1, v2, X, Y, vs)) return;
  // Edge i runs from vertex i to vertex i+1; inside means a*x + b*y + c + bias >= 0 for all three.
  int64_t ea[3], eb[3], ec[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
    ea[i] = -dy;
    eb[i] = dx;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    ec[i] = dy * X[i] - dx * Y[i] + (topLeft ? 0 : -1);
  }
  const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  const int rowFirst = static_cast<int>(std::max<int64_t>(clip.y0, CeilDiv(minY - kHalf, kOne)));
  const int rowLast = static_cast<int>(std::min<int64_t>(clip.y1 - 1, FloorDiv(maxY - kHalf, kOne)));
  if (rowFirst > rowLast) return;

  const Tint tint0{vs[0]->r, vs[0]->g, vs[0]->b, vs[0]->a};
  const bool uniform = UniformTint(vs);
  if (uniform && tint0.a == 0) return;

  const double PX[3] = {X[0] / double(kOne), X[1] / double(kOne), X[2] / double(kOne)};
  const double PY[3] = {Y[0] / double(kOne), Y[1] / double(kOne), Y[2] / double(kOne)};
  Mode mode = Mode::Solid;
  bool flat = false;  // a textured triangle whose texture is a single colour
  Plane pu, pv, pr, pg, pb, pa;
  Sampler sampler{};
  // Drawn straight from runs: only upright, filtered triangles of one tint come here (UprightRunsOnly).
  const TexelRuns* uprightRuns = tex && !tex->premultiplied && tex->runs && Sampleable(*tex) ? tex->runs : nullptr;
  if (uprightRuns) {
    sampler.maxU = tex->width << 16;
    sampler.maxV = tex->height << 16;
    mode = TexelPlanes(*tex, vs, PX, PY, pu, pv);
  }
  if (tex && tex->premultiplied && Sampleable(*tex)) {
    sampler.stride = tex->width + 2;
    sampler.px = tex->premultiplied + sampler.stride + 1;
    sampler.maxU = tex->width << 16;
    sampler.maxV = tex->height << 16;
    mode = TexelPlanes(*tex, vs, PX, PY, pu, pv);
    // A small picture of one colour throughout (a panel's dim, stretched over the screen): every sample,
    // filtered or not, is that texel, so the triangle is drawn as a solid of it.
    if (uniform && tex->width * tex->height <= kFlatScanTexels) {
      const uint32_t* all = tex->premultiplied;
      const size_t n = static_cast<size_t>(tex->width + 2) * (tex->height + 2);
      if (std::all_of(all, all + n, [&](uint32_t t) { return t == all[0]; })) {
        flat = true;
        mode = Mode::Solid;
      }
    }
  }
  if (!uniform) {
    pr = Plane::Through(PX, PY, vs[0]->r, vs[1]->r, vs[2]->r);
    pg = Plane::Through(PX, PY, vs[0]->g, vs[1]->g, vs[2]->g);
    pb = Plane::Through(PX, PY, vs[0]->b, vs[1]->b, vs[2]->b);
    pa = Plane::Through(PX, PY, vs[0]->a, vs[1]->a, vs[2]->a);
  }
  const bool plain = uniform && tint0.white();
  const uint32_t solid = !flat ? tint0.Solid() : plain ? tex->premultiplied[0] : tint0.Apply(tex->premultiplied[0]);
  if (flat && (solid >> 24) == 0) return;

  for (int row = rowFirst; row <= rowLast; ++row) {
    const int64_t py = row * kOne + kHalf;
    int64_t lo = clip.x0, hi = clip.x1 - 1;
    for (int i = 0; i < 3; ++i) {
      const int64_t k = eb[i] * py + ec[i];
      if (ea[i] > 0) {
        lo = std::max(lo, CeilDiv(-(k + kHalf * ea[i]), kOne * ea[i]));
      } else if (ea[i] < 0) {
        hi = std::min(hi, FloorDiv(k + kHalf * ea[i], -kOne * ea[i]));
      } else if (k < 0) {
        lo = hi + 1;
      }
    }
    if (lo > hi) continue;
    uint32_t* out = dst.pixels + static_cast<size_t>(row) * dst.pitch;
    const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
    const double cy = row + 0.5, cx = x0 + 0.5;
    if (mode == Mode::Solid && uniform) {
      // The textured spans skip a row whose texel coordinates would overflow; so does its flat form.
      if (flat && (std::fabs(pu.At(x1 + 0.5, cy) * 65536.0) > 2e9 || std::fabs(pv.At(x1 + 0.5, cy) * 65536.0) > 2e9))
        continue;
      if ((solid >> 24) == 255) {
        std::fill(out + x0, out + x1 + 1, solid);
      } else {
        for (int x = x0; x <= x1; ++x) Blend(out[x], solid);
      }
      continue;
    }
    // Texel coordinates in 16.16 fixed point, stepped per pixel.
    int32_t u = Fixed(pu.At(cx, cy)), v = Fixed(pv.At(cx, cy));
    const int32_t du = Fixed(pu.dx), dv = Fixed(pv.dx);
    // Stepping must not overflow on the way along the span.
    const double uEnd = pu.At(x1 + 0.5, cy) * 65536.0, vEnd = pv.At(x1 + 0.5, cy) * 65536.0;
    if (std::fabs(uEnd) > 2e9 || std::fabs(vEnd) > 2e9) continue;
    if (uprightRuns) {
      if (plain) {
        UprightRunsSpan<true>(out, x0, x1, u, v, du, *uprightRuns, sampler.maxU, sampler.maxV, tint0);
      } else {
        UprightRunsSpan<false>(out, x0, x1, u, v, du, *uprightRuns, sampler.maxU, sampler.maxV, tint0);
      }
      continue;
    }
    if (uniform) {
      if (mode == Mode::Nearest && du == 0x10000 && dv == 0 && u >= 0 && v >= 0 && v < sampler.maxV &&
          u + (x1 - x0) * int64_t{0x10000} < sampler.maxU) {
        // A texel row copied one to one (text, pictures at their own size): walk it directly.
        const uint32_t* src = sampler.px + (v >> 16) * sampler.stride + (u >> 16) - x0;
        for (int x = x0; x <= x1; ++x) {
          const uint32_t t = src[x];
          if (t >> 24) Blend(out[x], plain ? t : tint0.Apply(t));
        }
        continue;
      }
      if (mode == Mode::Nearest) {
        if (plain) {
          TexturedSpan<Mode::Nearest, true>(out, x0, x1, u, v, du, dv, sampler, tint0);
        } else {
          TexturedSpan<Mode::Nearest, false>(out, x0, x1, u, v, du, dv, sampler, tint0);
        }
      } else if (plain) {
        TexturedSpan<Mode::Bilinear, true>(out, x0, x1, u, v, du, dv, sampler, tint0);
      } else {
        TexturedSpan<Mode::Bilinear, false>(out, x0, x1, u, v, du, dv, sampler, tint0);
      }
      continue;
    }
    // Colours that vary over the triangle: the slow path, per pixel.
    for (int x = x0; x <= x1; ++x, u += du, v += dv) {
      const double px = x + 0.5;
      auto ch = [&](const Plane& p) {
        return static_cast<uint32_t>(std::clamp(std::lround(p.At(px, cy)), 0l, 255l));
      };
      const Tint t{ch(pr), ch(pg), ch(pb), ch(pa)};
      uint32_t s = t.Solid();
      if (mode == Mode::Nearest) s = t.Apply(sampler.Nearest<true>(u, v));
      if (mode == Mode::Bilinear) s = t.Apply(sampler.Bilinear<true>(u, v));
      Blend(out[x], s);
    }
  }
}

void DrawClipped(const SoftSurface& dst, const SoftClip& c, const SoftTexture* texture, const SoftVertex* vertices,
                 int vertexCount, const int* indices, int indexCount) {
  if (indexCount > 0) {
    for (int i = 0; i + 2 < indexCount; i += 3) {
      const int a = indices[i], b = indices[i + 1], d = indices[i + 2];
      if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
      Triangle(dst, c, texture, &vertices[a], &vertices[b], &vertices[d]);
    }
  } else {
    for (int i = 0; i + 2 < vertexCount; i += 3) Triangle(dst, c, texture, &vertices[i], &vertices[i + 1], &vertices[i + 2]);
  }
}

// Whether every triangle of a draw from runs can be drawn straight from them: filtered, one tint, the texel
// row the same along each pixel row, the column never falling (upright, scaled, not mirrored). The same
// set-up as the triangles' own.
bool UprightRunsOnly(const SoftTexture& tex, const SoftVertex* vertices, int vertexCount, const int* indices,
                     int indexCount) {
  if (!tex.linear || !Sampleable(tex) || tex.runs->rows() != tex.height) return false;
  bool any = false;
  auto fits = [&](const SoftVertex* v0, const SoftVertex* v1, const SoftVertex* v2) {
    const SoftVertex* vs[3];
    int64_t X[3], Y[3];
    if (!Snap(v0, v1, v2, X, Y, vs)) return true;  // draws nothing
    if (!UniformTint(vs)) return false;
    const double PX[3] = {X[0] / double(kOne), X[1] / double(kOne), X[2] / double(kOne)};
    const double PY[3] = {Y[0] / double(kOne), Y[1] / double(kOne), Y[2] / double(kOne)};
    Plane pu, pv;
    if (TexelPlanes(tex, vs, PX, PY, pu, pv) != Mode::Bilinear) return false;
    any = true;
    return Fixed(pv.dx) == 0 && Fixed(pu.dx) >= 0;
  };
  if (indexCount > 0) {
    for (int i = 0; i + 2 < indexCount; i += 3) {
      const int a = indices[i], b = indices[i + 1], d = indices[i + 2];
      if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
      if (!fits(&vertices[a], &vertices[b], &vertices[d])) return false;
    }
  } else {
    for (int i = 0; i + 2 < vertexCount; i += 3)
      if (!fits(&vertices[i], &vertices[i + 1], &vertices[i + 2])) return false;
  }
  return any;
}

// Rows of the clip that the vertices can reach, and how many pixels that box holds.
SoftClip Reach(const SoftClip& c, const SoftVertex* vertices, int vertexCount) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < vertexCount; ++i) {
    x0 = std::min(x0, vertices[i].x);
    y0 = std::min(y0, vertices[i].y);
    x1 = std::max(x1, vertices[i].x);
    y1 = std::max(y1, vertices[i].y);
  }
  auto cut = [](float v, int lo, int hi) { return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi))); };
  return {cut(std::floor(x0), c.x0, c.x1), cut(std::floor(y0), c.y0, c.y1), cut(std::ceil(x1) + 1, c.x0, c.x1),
          cut(std::ceil(y1) + 1, c.y0, c.y1)};
}

// The bordered rows [first, last] of a picture that a draw inside clip c may sample, with a margin for
// rounding, so that only those need expanding from runs. Every texel coordinate is an affine function over each
// triangle, so over the part of a triangle inside c it lies between the values at the corners of (the
// triangle's box within c), and also between the values at its vertices.
struct RowRange {
  int first = 0, last = -1;
  int count() const { return last - first + 1; }
};

RowRange RowsReached(const SoftClip& c, const SoftTexture& tex, const SoftVertex* vertices, int vertexCount,
                     const int* indices, int indexCount) {
  const int h = tex.height;
  RowRange all{0, h + 1};
  double lo = 1e300, hi = -1e300;
  auto triangle = [&](const SoftVertex& a, const SoftVertex& b, const SoftVertex& d) {
    const SoftVertex* vs[3] = {&a, &b, &d};
    double X[3], Y[3], V[3];
    for (int i = 0; i < 3; ++i) {
      X[i] = static_cast<double>(std::llround(std::clamp(vs[i]->x, -kMaxCoord, kMaxCoord) * kOne)) / kOne;
      Y[i] = static_cast<double>(std::llround(std::clamp(vs[i]->y, -kMaxCoord, kMaxCoord) * kOne)) / kOne;
      V[i] = static_cast<double>(vs[i]->v) * h;
    }
    const double bx0 = std::max<double>(c.x0, std::min({X[0], X[1], X[2]}));
    const double bx1 = std::min<double>(c.x1, std::max({X[0], X[1], X[2]}));
    const double by0 = std::max<double>(c.y0, std::min({Y[0], Y[1], Y[2]}));
    const double by1 = std::min<double>(c.y1, std::max({Y[0], Y[1], Y[2]}));
    if (!(bx0 <= bx1 && by0 <= by1)) return;  // nothing of it inside (or not a number: counted below)
    double tlo = std::min({V[0], V[1], V[2]}), thi = std::max({V[0], V[1], V[2]});
    const double area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (std::fabs(area) > 1e-6) {
      const Plane pv = Plane::Through(X, Y, V[0], V[1], V[2]);
      const double at[4] = {pv.At(bx0, by0), pv.At(bx1, by0), pv.At(bx0, by1), pv.At(bx1, by1)};
      tlo = std::max(tlo, std::min({at[0], at[1], at[2], at[3]}));
      thi = std::min(thi, std::max({at[0], at[1], at[2], at[3]}));
      if (tlo > thi) std::swap(tlo, thi);  // both bounds hold; rounding alone can cross them
    }
    lo = std::min(lo, tlo);
    hi = std::max(hi, thi);
  };
  for (int i = 0; i < vertexCount; ++i) {
    const SoftVertex& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.v)) return all;
  }
  if (indexCount > 0) {
    for (int i = 0; i + 2 < indexCount; i += 3) {
      const int a = indices[i], b = indices[i + 1], d = indices[i + 2];
      if (a < 0 || b < 0 || d < 0 || a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
      triangle(vertices[a], vertices[b], vertices[d]);
    }
  } else {
    for (int i = 0; i + 2 < vertexCount; i += 3) triangle(vertices[i], vertices[i + 1], vertices[i + 2]);
  }
  if (lo > hi) return {};
  // Texel rows (a bilinear sample also reads the row below), two more each way for the stepping's rounding,
  // kept on the picture or its border, where clamped samples land.
  const double first = std::clamp(std::floor(lo) - 3, -1.0, h - 1.0), last = std::clamp(std::floor(hi) + 3, 0.0, double(h));
  return {static_cast<int>(first) + 1, static_cast<int>(last) + 1};
}

// Room for expanded rows, kept from one draw to the next: a background redrawn every frame would otherwise
// pay for fresh, zeroed pages each time. A few pieces of modest size are kept, as many as draw at once.
class RowRoom {
 public:
  static std::unique_ptr<uint32_t[]> Take(size_t words, size_t& size) {
    {
      std::lock_guard<std::mutex> lock(Pool().m);
      auto& kept = Pool().kept;
      for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].size < words) continue;
        std::unique_ptr<uint32_t[]> room = std::move(kept[i].room);
        size = kept[i].size;
        kept.erase(kept.begin() + static_cast<ptrdiff_t>(i));
        return room;
      }
    }
    size = words;
    return std::unique_ptr<uint32_t[]>(new uint32_t[words]);  // every word is written before it is read
  }
  static void Give(std::unique_ptr<uint32_t[]> room, size_t size) {
    constexpr size_t kMaxWords = 256 * 1024, kMaxKept = 4;
    if (!room || size > kMaxWords) return;
    std::lock_guard<std::mutex> lock(Pool().m);
    auto& kept = Pool().kept;
    if (kept.size() >= kMaxKept) {
      // Keep the larger pieces: they serve every draw the smaller ones would.
      auto smallest = std::min_element(kept.begin(), kept.end(), [](const Piece& a, const Piece& b) { return a.size < b.size; });
      if (smallest->size >= size) return;
      kept.erase(smallest);
    }
    kept.push_back({std::move(room), size});
  }

 private:
  struct Piece {
    std::unique_ptr<uint32_t[]> room;
    size_t size;
  };
  struct Kept {
    std::mutex m;
    std::vector<Piece> kept;
  };
  static Kept& Pool() {
    static Kept pool;
    return pool;
  }
};

// Rows of a picture kept as runs, expanded for one draw; the texture it gives reads only those rows.
struct ExpandedRows {
  std::unique_ptr<uint32_t[]> texels;
  size_t size = 0;
  SoftTexture tex;
  ExpandedRows(const SoftTexture& from, RowRange rows) : tex(from) {
    const size_t stride = static_cast<size_t>(from.width) + 2;
    texels = RowRoom::Take(std::max<size_t>(1, stride * static_cast<size_t>(std::max(0, rows.count()))), size);
    if (rows.count() > 0) from.runs->Expand(rows.first, rows.last, texels.get());
    // Where row 0 of the bordered picture would be: only rows in the range are ever read through it.
    tex.premultiplied = reinterpret_cast<const uint32_t*>(reinterpret_cast<uintptr_t>(texels.get()) -
                                                          static_cast<uintptr_t>(rows.first) * stride * sizeof(uint32_t));
    tex.runs = nullptr;
  }
  ~ExpandedRows() { RowRoom::Give(std::move(texels), size); }
  ExpandedRows(const ExpandedRows&) = delete;
  ExpandedRows& operator=(const ExpandedRows&) = delete;
};

// A quad (two triangles over four corners, as pictures are drawn) that puts texel (u0 + i, v0 + j) on
// pixel (x0 + i, y0 + j): whole-pixel corners, upright, not mirrored, one texel per pixel, texels inside the
// picture, one colour. Drawn as triangles it takes the exact one-to-one copy of texel rows, so copying
// from the runs gives the same pixels.
struct QuadCopy {
  int x0, y0, x1, y1;  // the pixels covered
  int u0, v0;          // the texel on pixel (x0, y0)
  Tint tint;
  bool plain;
};

std::optional<QuadCopy> OneToOne(const SoftTexture& tex, const SoftVertex* v, int vertexCount, const int* indices,
                                 int indexCount) {
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (vertexCount != 4 || indexCount != 6 || !indices || !std::equal(indices, indices + 6, kQuad)) return std::nullopt;
  for (int i = 1; i < 4; ++i)
    if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return std::nullopt;
  // Positions as the triangles see them (clamped, in 1/256 pixel), texel coordinates as they compute them.
  int64_t X[4], Y[4];
  float U[4], V[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = std::llround(std::clamp(v[i].x, -kMaxCoord, kMaxCoord) * kOne);
    Y[i] = std::llround(std::clamp(v[i].y, -kMaxCoord, kMaxCoord) * kOne);
    U[i] = v[i].u * tex.width;
    V[i] = v[i].v * tex.height;
    if (X[i] % kOne != 0 || Y[i] % kOne != 0 || !std::isfinite(U[i]) || !std::isfinite(V[i])) return std::nullopt;
  }
  if (Y[0] != Y[1] || Y[2] != Y[3] || X[0] != X[3] || X[1] != X[2] || X[1] <= X[0] || Y[3] <= Y[0]) return std::nullopt;
  if (U[0] != U[3] || U[1] != U[2] || V[0] != V[1] || V[2] != V[3]) return std::nullopt;
  const int64_t w = (X[1] - X[0]) / kOne, h = (Y[3] - Y[0]) / kOne;
  if (U[0] != std::floor(U[0]) || V[0] != std::floor(V[0]) || double(U[1]) - U[0] != double(w) ||
      double(V[3]) - V[0] != double(h))
    return std::nullopt;
  if (U[0] < 0 || V[0] < 0 || U[0] + w > tex.width || V[0] + h > tex.height) return std::nullopt;
  QuadCopy q{static_cast<int>(X[0] / kOne), static_cast<int>(Y[0] / kOne), static_cast<int>(X[1] / kOne),
             static_cast<int>(Y[3] / kOne), static_cast<int>(U[0]), static_cast<int>(V[0]),
             Tint{v[0].r, v[0].g, v[0].b, v[0].a}, false};
  q.plain = q.tint.white();
  return q;
}

// The pixels of such a quad inside the clip, texel for texel as the triangles' row copy blends them.
void CopyRuns(const SoftSurface& dst, const SoftClip& c, const SoftTexture& tex, const QuadCopy& q) {
  if (q.tint.a == 0) return;
  const int x0 = std::max(q.x0, c.x0), x1 = std::min(q.x1, c.x1);
  const int y0 = std::max(q.y0, c.y0), y1 = std::min(q.y1, c.y1);
  for (int y = y0; y < y1; ++y) {
    uint32_t* out = dst.pixels + static_cast<size_t>(y) * dst.pitch;
    const int shift = q.u0 - q.x0;  // texel column of pixel x is x + shift
    tex.runs->ForRow(q.v0 + (y - q.y0), x0 + shift, x1 + shift, [&](int a, int b, uint32_t t) {
      if ((t >> 24) == 0) return;
      const uint32_t s = q.plain ? t : q.tint.Apply(t);
      const uint32_t sa = s >> 24;
      if (sa == 255) {
        std::fill(out + a - shift, out + b - shift, s);
      } else if (sa != 0) {
        for (int x = a - shift; x < b - shift; ++x) Blend(out[x], s);
      }
    });
  }
}

}  // namespace

void DrawSoftTriangles(const SoftSurface& dst, const SoftClip& clip, const SoftTexture* texture,
                       const SoftVertex* vertices, int vertexCount, const int* indices, int indexCount) {
  SoftClip c{std::max(0, clip.x0), std::max(0, clip.y0), std::min(dst.width, clip.x1), std::min(dst.height, clip.y1)};
  if (c.x0 >= c.x1 || c.y0 >= c.y1 || !dst.pixels || vertexCount <= 0) return;
  // A large draw (a full-screen background, a panel) is cut into bands of rows drawn side by side.
  // Every pixel depends only on its own row and column, and each band keeps the triangles' order,
  // so the pixels are the same as drawn in one go.
  const SoftClip reach = Reach(c, vertices, vertexCount);
  const int64_t area = int64_t{std::max(0, reach.x1 - reach.x0)} * std::max(0, reach.y1 - reach.y0);
  constexpr int64_t kPixelsPerBand = 64 * 1024;
  const int bands = static_cast<int>(std::clamp<int64_t>(area / kPixelsPerBand, 1, 16));
  const bool runs = texture && !texture->premultiplied && texture->runs && texture->width > 0 && texture->height > 0;
  auto band = [&](size_t i) {
    SoftClip b = c;
    if (bands > 1) {
      const int rows = reach.y1 - reach.y0;
      b.y0 = reach.y0 + rows * static_cast<int>(i) / bands;
      b.y1 = reach.y0 + rows * static_cast<int>(i + 1) / bands;
    }
    return b;
  };
  if (runs) {
    // A picture at its own size, upright, goes straight from its runs to the pixels.
    if (const auto copy = OneToOne(*texture, vertices, vertexCount, indices, indexCount)) {
      texture->runs->DropKeptExpansion();
      ParallelFor(static_cast<size_t>(bands), [&](size_t i) { CopyRuns(dst, band(i), *texture, *copy); });
      return;
    }
    // Upright and scaled (a background at the window's size, a panel growing in): straight from the runs.
    if (fastSpans && UprightRunsOnly(*texture, vertices, vertexCount, indices, indexCount)) {
      ParallelFor(static_cast<size_t>(bands), [&](size_t i) {
        DrawClipped(dst, band(i), texture, vertices, vertexCount, indices, indexCount);
      });
      return;
    }
    // A picture that keeps being drawn scaled or turned (the background of a smaller window, a panel that
    // grows in) is drawn from its whole expansion, kept from one draw to the next.
    if (const std::shared_ptr<const uint32_t[]> kept = texture->runs->KeptExpansion()) {
      SoftTexture whole = *texture;
      whole.premultiplied = kept.get();
      whole.runs = nullptr;
      ParallelFor(static_cast<size_t>(bands), [&](size_t i) {
        DrawClipped(dst, band(i), &whole, vertices, vertexCount, indices, indexCount);
      });
      return;
    }
    // Each band expands only the rows it reaches, unless the bands reach much the same rows (a turned
    // picture): then they share one expansion.
    const RowRange whole = RowsReached(c, *texture, vertices, vertexCount, indices, indexCount);
    if (whole.count() <= 0) return;
    std::vector<RowRange> parts(static_cast<size_t>(bands));
    int64_t sum = 0;
    for (int i = 0; i < bands; ++i) {
      parts[i] = bands == 1 ? whole : RowsReached(band(i), *texture, vertices, vertexCount, indices, indexCount);
      sum += std::max(0, parts[i].count());
    }
    if (bands == 1 || sum > 2 * int64_t{whole.count()}) {
      const ExpandedRows rows(*texture, whole);
      ParallelFor(static_cast<size_t>(bands), [&](size_t i) {
        DrawClipped(dst, band(i), &rows.tex, vertices, vertexCount, indices, indexCount);
      });
      return;
    }
    ParallelFor(static_cast<size_t>(bands), [&](size_t i) {
      if (parts[i].count() <= 0) return;
      const ExpandedRows rows(*texture, parts[i]);
      DrawClipped(dst, band(i), &rows.tex, vertices, vertexCount, indices, indexCount);
    });
    return;
  }
  if (bands == 1) {
    DrawClipped(dst, c, texture, vertices, vertexCount, indices, indexCount);
    return;
  }
  ParallelFor(static_cast<size_t>(bands), [&](size_t i) {
    DrawClipped(dst, band(i), texture, vertices, vertexCount, indices, indexCount);
  });
}

void UseFastSoftSpans(bool on) { fastSpans = on; }

void FillSoft(const SoftSurface& dst, uint32_t argb) {
  for (int y = 0; y < dst.height; ++y) {
    uint32_t* row = dst.pixels + static_cast<size_t>(y) * dst.pitch;
    std::fill(row, row + dst.width, argb);
  }
}

}  // namespace engine::gfx
