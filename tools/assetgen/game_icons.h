// The recognisable icon of each mini-game, drawn on its coloured tile (lobby game cards, teasers).
#pragma once
#include <functional>
#include <string>

#include "canvas.h"

namespace assetgen {

// Maps every colour of a drawing, so the same icon can be drawn bright or muted.
using Tone = std::function<Rgb(Rgb)>;
Rgb Bright(Rgb c);
Rgb Muted(Rgb c);  // soft lavender-grey, for teasers of locked stages

// Draws the game's tile and icon filling a square of `size` at (x, y); `game` is a scene name.
void DrawGameIcon(Picture& pic, const std::string& game, double x, double y, double size,
                  const Tone& tone);

// A tangram piece in the solved 4 x 4 square (unit 1 = a quarter of the square's side).
struct TangramPiece {
  int points;
  double xy[8];
};
const TangramPiece& Tangram(int index);  // 0..6

}  // namespace assetgen
