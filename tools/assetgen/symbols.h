// Simple marks (star, heart, ...) as fillable paths, and the button glyphs (gear, home, ...).
#pragma once
#include <array>

#include "canvas.h"

namespace assetgen {

// Sixteen marks with clearly different outlines; the first twelve mark the ball colours.
enum class Symbol {
  Star, Heart, Dot, Triangle, Square, Diamond, Moon, Bolt, Drop, Flower, Plus, Clover,
  Sun, Cloud, Leaf, Note,
};
constexpr int kSymbolCount = 16;
constexpr std::array<const char*, kSymbolCount> kSymbolNames = {
    "star", "heart", "dot", "triangle", "square", "diamond", "moon", "bolt",
    "drop", "flower", "plus", "clover", "sun", "cloud", "leaf", "note"};

// Adds the mark's path, centred on (cx, cy) and fitting a box of `size` pixels.
void SymbolPath(cairo_t* cr, Symbol s, double cx, double cy, double size);

// Button glyphs, drawn (filled and stroked) in one colour inside a box of `size` pixels.
enum class Glyph { Gear, Home, Restart, Bulb, Music, Speaker, Vibrate, Close, Check, Lock, Play };
void DrawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb color);

// A four-pointed twinkle, filled.
void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);
// A cartoon pointing hand, finger tip at (tipX, tipY), pointing up; `size` is its height.
void DrawHand(Picture& pic, double tipX, double tipY, double size, double angleDeg);
// A fat rounded arrow from (x0, y0) to (x1, y1) along a gentle curve; bend > 0 bows it left.
void DrawArrow(Picture& pic, double x0, double y0, double x1, double y1, double bend, double width,
               Rgb color);

}  // namespace assetgen
