// Small value types shared by every engine and game file: vectors, colours, rectangles.
#pragma once
#include <cmath>

namespace engine {

// Plain float values whose operators return new values and leave their operands unchanged. Where a
// type has equality it is exact, without tolerance, so results of different calculations may
// differ by rounding. The interpolation helpers do not limit t, while the clamps are separate
// functions the caller applies when needed.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands at z = 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // t outside 0..1 extrapolates: from x = 0 to x = 10, t = 1.5 gives 15.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// Colour with float channels 0..1, like the editor's colour fields.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Dividing by 255.f keeps the fraction: 51 becomes 0.2. Values outside 0..255 are not clamped.
  static constexpr Color RGB8(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  // White with zero alpha, so it does not compare equal to a transparent black.
  static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner (y up)
  // All four edges count as inside, so a point on the border between two touching rectangles is in
  // both.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Needs lo <= hi. A NaN fails both comparisons and is returned as it came.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
