// The lobby's look shared by its layouts: palette colours, text sizes and the sprite loader.
#pragma once
#include <string>

#include "engine/math.h"
#include "engine/ui/sprite.h"

namespace Hall::Scripts::Art {

// The house palette (the same colours the pictures are drawn in).
inline constexpr engine::Color Ink = engine::Color::RGB8(0x3D, 0x35, 0x57);
inline constexpr engine::Color InkSoft = engine::Color::RGB8(0x7A, 0x71, 0x96);
inline constexpr engine::Color Cream = engine::Color::RGB8(0xFF, 0xF6, 0xE6);
inline constexpr engine::Color Coral = engine::Color::RGB8(0xFF, 0x7E, 0x6B);
inline constexpr engine::Color CoralDark = engine::Color::RGB8(0xE3, 0x5E, 0x4E);
inline constexpr engine::Color Teal = engine::Color::RGB8(0x39, 0xC2, 0xB0);
inline constexpr engine::Color TealDark = engine::Color::RGB8(0x22, 0x99, 0x8A);
inline constexpr engine::Color Lavender = engine::Color::RGB8(0xB8, 0xA5, 0xF0);
inline constexpr engine::Color LavenderDark = engine::Color::RGB8(0x8F, 0x79, 0xD9);
inline constexpr engine::Color YellowDark = engine::Color::RGB8(0xED, 0xAE, 0x2E);
inline constexpr engine::Color White = engine::Color::White();

// A picture of the shipped art by resource path ("Sprite/Hall/Hall_Key"); a missing one throws.
engine::SpritePtr Sprite(const std::string& path);

}  // namespace Hall::Scripts::Art
