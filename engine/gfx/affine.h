// A 2D affine transform (rotation, scale, skew, translation) shared by drawing code and callers.
#pragma once
#include <cmath>
#include <optional>

#include "engine/math.h"

namespace engine::gfx {

// Maps p to (a*x + c*y + tx, b*x + d*y + ty). In the y-down reference space a positive
// Rotate() angle turns clockwise on screen; callers with y-up angles pass -angle.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2D Identity() { return {}; }
  static constexpr Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2D Rotate(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Translate(t) * Rotate(r) * Scale(s): the usual placement of a sprite about its origin.
  static Affine2D TRS(Vec2 t, float radians, Vec2 s) {
    return Translate(t.x, t.y) * Rotate(radians) * Scale(s.x, s.y);
  }

  // (A * B)(p) == A(B(p)): B is applied first.
  constexpr Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
            b * o.c + d * o.d,         a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
  }
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr float Determinant() const { return a * d - b * c; }
  // Only scale and translation: axis-aligned rectangles stay axis-aligned.
  constexpr bool IsAxisAligned() const { return b == 0 && c == 0; }

  // Empty when the transform collapses the plane (a zero scale), which callers must handle.
  std::optional<Affine2D> Inverse() const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float id = 1.0f / det;
    const float ia = d * id, ib = -b * id, ic = -c * id, idd = a * id;
    return Affine2D{ia, ib, ic, idd, -(ia * tx + ic * ty), -(ib * tx + idd * ty)};
  }
};

}  // namespace engine::gfx
