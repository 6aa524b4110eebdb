/*
 * Derives the geometry of each piece's picture from the corner table in the header. Bounds gives a
 * piece's box in the solved square, PieceSize and PieceOrigin widen it by the margin, and ToLocal
 * uses both to turn a point of the square into one relative to the pivot. PieceCorners and
 * PieceCentroid send their points through ToLocal, while PieceSquarePosition places the pivot
 * itself in the square. Results are computed afresh on each call, and an index outside the table
 * throws.
 */
#include "games/jigsaw/TangramPieces.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace PuzzleGame::Scripts {

namespace {

const TangramPiece& Piece(int index) {
  if (index < 0 || index >= kPieceCount) throw std::out_of_range("tangram piece " + std::to_string(index));
  return kTangramPieces[index];
}

struct Box {
  float x0, y0, x1, y1;
};

Box Bounds(const TangramPiece& p) {
  if (p.shape != PieceShape::Polygon) return {p.xy[0], p.xy[1], p.xy[2], p.xy[3]};
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (int i = 0; i < p.points; ++i) {
    b.x0 = std::min(b.x0, p.xy[2 * i]), b.x1 = std::max(b.x1, p.xy[2 * i]);
    b.y0 = std::min(b.y0, p.xy[2 * i + 1]), b.y1 = std::max(b.y1, p.xy[2 * i + 1]);
  }
  return b;
}

// A point of the square (y down) in the picture element's local space.
engine::Vec2 ToLocal(int index, float sx, float sy, engine::Vec2 pivot) {
  engine::Vec2 o = PieceOrigin(index), s = PieceSize(index);
  float px = sx - o.x, py = sy - o.y;  // picture pixels, y down
  // Measuring from the picture's bottom edge flips y. For piece 5 the corner (300, 100) lies at
  // (104, 4) in its 208 x 208 picture, so a centred pivot gives (0, 100).
  return {px - pivot.x * s.x, (s.y - py) - pivot.y * s.y};
}

}  // namespace

engine::Vec2 PieceSize(int index) {
  Box b = Bounds(Piece(index));
  return {b.x1 - b.x0 + 2 * kPieceMargin, b.y1 - b.y0 + 2 * kPieceMargin};
}

engine::Vec2 PieceOrigin(int index) {
  Box b = Bounds(Piece(index));
  return {b.x0 - kPieceMargin, b.y0 - kPieceMargin};
}

std::vector<engine::Vec2> PieceCorners(int index, engine::Vec2 pivot) {
  const TangramPiece& p = Piece(index);
  std::vector<engine::Vec2> out;
  if (p.shape != PieceShape::Polygon) {
    const Box b = Bounds(p);
    const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    if (p.shape == PieceShape::Disc)
      for (auto [x, y] : {std::pair{cx, b.y0}, {b.x1, cy}, {cx, b.y1}, {b.x0, cy}}) out.push_back(ToLocal(index, x, y, pivot));
    else
      for (auto [x, y] : {std::pair{b.x0, b.y1}, {cx, b.y0}, {b.x1, b.y1}}) out.push_back(ToLocal(index, x, y, pivot));
    return out;
  }
  for (int i = 0; i < p.points; ++i) out.push_back(ToLocal(index, p.xy[2 * i], p.xy[2 * i + 1], pivot));
  return out;
}

engine::Vec2 PieceCentroid(int index, engine::Vec2 pivot) {
  const TangramPiece& p = Piece(index);
  if (p.shape != PieceShape::Polygon) {
    const Box b = Bounds(p);
    const float cx = (b.x0 + b.x1) / 2;
    if (p.shape == PieceShape::Disc) return ToLocal(index, cx, (b.y0 + b.y1) / 2, pivot);
    const float r = (b.x1 - b.x0) / 2;  // a half disc's area centre lies 4r/3π above its flat side
    // Minus, because y grows downwards here: for the 200 px wide half disc r is 100, so the centre
    // lies at about 100 - 42.4 = 57.6.
    return ToLocal(index, cx, b.y1 - 4 * r / (3 * 3.14159265f), pivot);
  }
  // Area centroid of the polygon (shoelace), so that the middle of a triangle is inside it.
  double a = 0, cx = 0, cy = 0;
  for (int i = 0; i < p.points; ++i) {
    int j = (i + 1) % p.points;
    double x0 = p.xy[2 * i], y0 = p.xy[2 * i + 1], x1 = p.xy[2 * j], y1 = p.xy[2 * j + 1];
    double c = x0 * y1 - x1 * y0;
    // The sign of c follows the corner order, but it is in both the sums and the area, so it
    // cancels and either order gives the same centre.
    a += c, cx += (x0 + x1) * c, cy += (y0 + y1) * c;
  }
  a *= 0.5;
  return ToLocal(index, static_cast<float>(cx / (6 * a)), static_cast<float>(cy / (6 * a)), pivot);
}

engine::Vec2 PieceSquarePosition(int index, engine::Vec2 pivot) {
  engine::Vec2 o = PieceOrigin(index), s = PieceSize(index);
  float sx = o.x + pivot.x * s.x, sy = o.y + (1 - pivot.y) * s.y;
  // (200, 200) is the square's centre: piece 5 with a centred pivot has sx = 300, sy = 200, which
  // gives (100, 0).
  return {sx - 200, 200 - sy};
}

}  // namespace PuzzleGame::Scripts
