// The seven tangram pieces as the fragment and silhouette pictures draw them: their corners in
// the solved 400 x 400 square and in each picture's own rectangle; then the round fragments some
// figures add (a disc and a half disc). The jigsaw and the free tangram board share these pictures,
// so their outlines, centres and corner markers come from here.
#pragma once
#include <array>
#include <vector>

#include "engine/math.h"

namespace PuzzleGame::Scripts {

// The seven tangram pieces, then the round ones.
inline constexpr int kTangramPieceCount = 7;
inline constexpr int kPieceCount = 9;
// Every picture keeps this transparent margin around its piece.
inline constexpr float kPieceMargin = 4;

enum class PieceShape { Polygon, Disc, HalfDisc };

struct TangramPiece {
  const char* kind;  // "large triangle", ...
  int points;
  std::array<float, 8> xy;  // corners in the solved square (px, y down from its top left)
  // Round pieces keep their bounding box in xy (x0, y0, x1, y1); a half disc lies on its flat side.
  PieceShape shape = PieceShape::Polygon;
};

inline constexpr std::array<TangramPiece, kPieceCount> kTangramPieces = {{
    {"large triangle", 3, {0, 0, 400, 0, 200, 200}},
    {"large triangle", 3, {0, 0, 200, 200, 0, 400}},
    {"medium triangle", 3, {200, 400, 400, 200, 400, 400}},
    {"small triangle", 3, {400, 0, 400, 200, 300, 100}},
    {"small triangle", 3, {200, 200, 300, 300, 100, 300}},
    {"square", 4, {200, 200, 300, 100, 400, 200, 300, 300}},
    {"parallelogram", 4, {0, 400, 100, 300, 300, 300, 200, 400}},
    {"disc", 2, {0, 0, 150, 150}, PieceShape::Disc},
    {"half disc", 2, {0, 0, 200, 100}, PieceShape::HalfDisc},
}};

// Pixel size of piece i's picture (its bounding box plus the margin on every side).
engine::Vec2 PieceSize(int index);
// Where the picture's top-left corner lies in the solved square.
engine::Vec2 PieceOrigin(int index);
// The piece's corners (for a disc its four outermost points, for a half disc the ends of its flat
// side and the top of its dome) in the local space of an element showing the picture at its own size with
// the given pivot (x right, y up, origin at the pivot).
std::vector<engine::Vec2> PieceCorners(int index, engine::Vec2 pivot = {0.5f, 0.5f});
// The centre of the piece's area in the same local space.
engine::Vec2 PieceCentroid(int index, engine::Vec2 pivot = {0.5f, 0.5f});
// Where the pivot of piece i's picture lies in the solved square (y up from the square's centre),
// for laying out a figure made of the whole square (tangram pieces only).
engine::Vec2 PieceSquarePosition(int index, engine::Vec2 pivot = {0.5f, 0.5f});

}  // namespace PuzzleGame::Scripts
