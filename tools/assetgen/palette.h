// The one palette every generated picture is drawn from: soft pastels, a dark ink and the shadow.
#pragma once
#include <array>
#include <cstdint>

namespace assetgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

constexpr Rgb Hex(uint32_t v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

constexpr Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

namespace pal {
// Backgrounds.
constexpr Rgb Cream = Hex(0xFFF6E6);
constexpr Rgb CreamDeep = Hex(0xFBE7C8);
constexpr Rgb Sky = Hex(0xD7EFFB);
constexpr Rgb SkyDeep = Hex(0x9ED6F2);
// The four accents, each with a darker partner for lips, rims and pressed looks.
constexpr Rgb Coral = Hex(0xFF7E6B);
constexpr Rgb CoralDark = Hex(0xE35E4E);
constexpr Rgb Teal = Hex(0x39C2B0);
constexpr Rgb TealDark = Hex(0x22998A);
constexpr Rgb Yellow = Hex(0xFFD45C);
constexpr Rgb YellowDark = Hex(0xEDAE2E);
constexpr Rgb Lavender = Hex(0xB8A5F0);
constexpr Rgb LavenderDark = Hex(0x8F79D9);
// Supporting tints used sparingly (finished states, blush, leaves).
constexpr Rgb Mint = Hex(0xA6E8C8);
constexpr Rgb Pink = Hex(0xFFB6C8);
constexpr Rgb Peach = Hex(0xFFC9A3);
// Outlines, glyphs on light grounds, the shadow colour.
constexpr Rgb Ink = Hex(0x3D3557);
constexpr Rgb InkSoft = Hex(0x7A7196);
constexpr Rgb White = Hex(0xFFFFFF);
constexpr Rgb Shadow = Hex(0x3D3557);  // drawn at ShadowAlpha, blurred
constexpr double ShadowAlpha = 0.22;
constexpr Rgb Grey = Hex(0xC9C3D9);      // locked, idle, disabled looks
constexpr Rgb GreyDark = Hex(0x9D96B3);

// The twelve ball colours of the ball sort game; each also has its own mark (see symbols.h).
constexpr std::array<Rgb, 12> Balls = {
    Hex(0xF25C5C),  // 0 red
    Hex(0xFF9F40),  // 1 orange
    Hex(0xFFD23F),  // 2 yellow
    Hex(0xA5D648),  // 3 lime
    Hex(0x3DB873),  // 4 green
    Hex(0x2EC4C0),  // 5 teal
    Hex(0x57B6F5),  // 6 sky blue
    Hex(0x4F6BDE),  // 7 blue
    Hex(0x9C6BE0),  // 8 purple
    Hex(0xFF7EB8),  // 9 pink
    Hex(0xA8724F),  // 10 brown
    Hex(0x8C96AB),  // 11 slate
};
}  // namespace pal

inline Rgb Lighter(Rgb c, double t) { return Mix(c, pal::White, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, pal::Ink, t); }

}  // namespace assetgen
