// Maze pictures per style: wall pieces that join seamlessly, floor, end marker, figure, guides.
#include <cstring>
#include <string>

#include "catalog.h"
#include "symbols.h"

namespace assetgen {

namespace {

constexpr int kTile = 128;    // one maze cell
constexpr int kMargin = 40;   // drawn beyond the cell so shadows and joins continue seamlessly
constexpr double kHalf = 36;  // half the wall thickness

struct MazeStyle {
  Rgb wall, lip, line, floorTop, floorBottom, bgTop, bgBottom;
  bool dotted;
};

MazeStyle StyleOf(int style) {
  if (style == 1)  // garden hedges on cream
    return {pal::Teal, pal::TealDark, Lighter(pal::Teal, 0.45), Hex(0xFFF8EC), Hex(0xFBEBD2),
            Lighter(pal::Mint, 0.45), pal::Cream, false};
  // candy walls on a pale sky floor
  return {pal::Lavender, pal::LavenderDark, pal::White, Hex(0xEEF7FD), Hex(0xDCEFFA),
          Lighter(pal::Pink, 0.55), Lighter(pal::Sky, 0.3), true};
}

// Connections of a piece in its unturned picture: right, up, left, down.
struct Piece {
  const char* name;
  bool right, up, left, down;
};
// The turned variants (_90, _180, _270) show the same picture turned counter-clockwise.
constexpr Piece kPieces[] = {
    {"Wall", true, false, true, false},        // straight, left to right ("Labyrinth_Wall_Hor")
    {"CornerWall", true, false, false, true},  // right and down
    {"ShortWall", true, false, false, false},  // a wall end, continuing to the right
    {"TWall", true, false, true, true},        // left, right and down
    {"CrossWall", true, true, true, true},
};

void DrawWallPiece(Picture& cellOut, int style, const Piece& piece) {
  const MazeStyle ms = StyleOf(style);
  const int big = kTile + 2 * kMargin;
  Picture pic(big, big);
  cairo_t* cr = pic.cr();
  const double c = big / 2.0, lo = 0, hi = big;
  // Every part of the shading is symmetric about the cell centre: the turned variants of a
  // piece show the picture turned, and a one-sided lip or shadow would then point sideways.
  auto bar = [&](cairo_t* k, double half) {
    Circle(k, c, c, half);
    if (piece.right) cairo_rectangle(k, c, c - half, hi - c + kHalf, 2 * half);
    if (piece.left) cairo_rectangle(k, lo - kHalf, c - half, c - lo + kHalf, 2 * half);
    if (piece.up) cairo_rectangle(k, c - half, lo - kHalf, 2 * half, c - lo + kHalf);
    if (piece.down) cairo_rectangle(k, c - half, c, 2 * half, hi - c + kHalf);
  };
  DropShadow(pic, [&](cairo_t* k) { bar(k, kHalf + 2); }, 0, 0, 9, 0.3);
  FillPath(cr, [&](cairo_t* k) { bar(k, kHalf); }, ms.lip);
  FillPath(cr, [&](cairo_t* k) { bar(k, kHalf - 7); }, ms.wall);
  if (ms.dotted) {
    // Dots every 32 px from the cell centre, so neighbouring cells continue the pattern.
    auto dot = [&](double x, double y) { FillPath(cr, [&](cairo_t* k) { Circle(k, x, y, 7); }, ms.line, 0.9); };
    dot(c, c);
    for (int i = 1; i <= 3; ++i) {
      double d = i * 32.0;
      if (piece.right) dot(c + d, c);
      if (piece.left) dot(c - d, c);
      if (piece.up) dot(c, c - d);
      if (piece.down) dot(c, c + d);
    }
  } else {
    // A lighter centre line gives the hedge its rounded look.
    cairo_save(cr);
    cairo_new_path(cr);
    auto spoke = [&](double x, double y) { cairo_move_to(cr, c, c); cairo_line_to(cr, x, y); };
    if (piece.right) spoke(hi + 10, c);
    if (piece.left) spoke(lo - 10, c);
    if (piece.up) spoke(c, lo - 10);
    if (piece.down) spoke(c, hi + 10);
    SetColor(cr, ms.line, 0.6);
    cairo_set_line_width(cr, 20);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Keep only the cell itself.
  cairo_set_source_surface(cellOut.cr(), pic.surface(), -kMargin, -kMargin);
  cairo_paint(cellOut.cr());
}

void WallPiece(Output& out, int style, const Piece& piece) {
  Picture cell(kTile, kTile);
  DrawWallPiece(cell, style, piece);
  out.Png("Sprite/Labyrinth/Labyrinth_Style" + std::to_string(style) + "_" + piece.name, cell);
}

void DrawFloor(Picture& pic, int style) {
  const MazeStyle ms = StyleOf(style);
  FillVertical(pic.cr(), [](cairo_t* k) { cairo_rectangle(k, 0, 0, kTile, kTile); }, ms.floorTop, ms.floorBottom, 0, kTile);
}

void Floor(Output& out, int style) {
  Picture pic(kTile, kTile);
  DrawFloor(pic, style);
  out.Png("Sprite/Labyrinth/Labyrinth_Style" + std::to_string(style) + "_Floor", pic);
}

void SceneBackground(Output& out, int style) {
  const MazeStyle ms = StyleOf(style);
  Picture pic(1080, 1920);
  cairo_t* cr = pic.cr();
  FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 0, 1080, 1920); }, ms.bgTop, ms.bgBottom, 0, 1920);
  Rng rng(100 + style);
  for (int i = 0; i < 30; ++i) {
    double x = rng.Uniform(0, 1080), y = rng.Uniform(0, 1920);
    Symbol s = style == 1 ? (i % 2 ? Symbol::Leaf : Symbol::Flower) : (i % 2 ? Symbol::Heart : Symbol::Star);
    FillPath(cr, [&](cairo_t* k) { SymbolPath(k, s, x, y, rng.Uniform(24, 54)); }, pal::White, 0.35);
  }
  out.Png("Sprite/Labyrinth/Labyrinth_Style" + std::to_string(style) + "_BG", pic);
}

void DrawEnd(Picture& pic, int style) {
  cairo_t* cr = pic.cr();
  if (style == 1) {
    Glow(pic, [](cairo_t* k) { Circle(k, 64, 64, 40); }, 10, pal::Yellow, 0.8);
    Picture layer(kTile, kTile);
    auto star = [](cairo_t* k) { SymbolPath(k, Symbol::Star, 64, 62, 92); };
    StrokePath(layer.cr(), star, pal::YellowDark, 8);
    FillRadial(layer.cr(), star, Lighter(pal::Yellow, 0.5), pal::Yellow, 56, 50, 50);
    StrokePath(layer.cr(), [](cairo_t* k) { cairo_move_to(k, 50, 46); cairo_line_to(k, 58, 38); }, pal::White, 5, 0.9);
    PaintWithShadow(pic, layer, 0, 0, 0, 4, 4, 0.25);
  } else {
    // A little gift box with a yellow ribbon.
    Picture layer(kTile, kTile);
    cairo_t* c = layer.cr();
    FillPath(c, [](cairo_t* k) { RoundedRect(k, 26, 52, 76, 60, 10); }, pal::Coral);
    FillPath(c, [](cairo_t* k) { RoundedRect(k, 20, 40, 88, 22, 8); }, Lighter(pal::Coral, 0.15));
    FillPath(c, [](cairo_t* k) { cairo_rectangle(k, 56, 40, 16, 72); }, pal::Yellow);
    StrokePath(c, [](cairo_t* k) {
      cairo_move_to(k, 64, 40);
      cairo_curve_to(k, 40, 14, 26, 36, 62, 40);
      cairo_move_to(k, 64, 40);
      cairo_curve_to(k, 88, 14, 102, 36, 66, 40);
    }, pal::Yellow, 8);
    FillPath(c, [](cairo_t* k) { cairo_rectangle(k, 26, 62, 76, 5); }, pal::CoralDark, 0.5);
    PaintWithShadow(pic, layer, 0, 0, 0, 4, 4, 0.25);
    Sparkle(cr, 104, 26, 12, pal::White, 1);
  }
}

void End(Output& out, int style) {
  Picture pic(kTile, kTile);
  DrawEnd(pic, style);
  out.Png("Sprite/Labyrinth/Labyrinth_Style" + std::to_string(style) + "_End", pic);
}

void DrawRole(Picture& pic, int style) {
  Picture layer(kTile, kTile);
  cairo_t* c = layer.cr();
  const double cx = 64, cy = 66, r = 44;
  if (style == 1) {
    // A coral jelly blob.
    auto body = [&](cairo_t* k) {
      cairo_new_sub_path(k);
      cairo_move_to(k, cx - r, cy + r * 0.55);
      cairo_curve_to(k, cx - r * 1.1, cy - r * 0.9, cx + r * 1.1, cy - r * 0.9, cx + r, cy + r * 0.55);
      cairo_curve_to(k, cx + r * 0.9, cy + r * 0.95, cx - r * 0.9, cy + r * 0.95, cx - r, cy + r * 0.55);
      cairo_close_path(k);
    };
    StrokePath(c, body, pal::CoralDark, 6);
    FillRadial(c, body, Lighter(pal::Coral, 0.35), pal::Coral, cx - 14, cy - 20, r * 1.2);
    FillPath(c, [&](cairo_t* k) { cairo_save(k); cairo_translate(k, cx - 22, cy - 22); cairo_rotate(k, -0.6); cairo_scale(k, 10, 5); Circle(k, 0, 0, 1); cairo_restore(k); }, pal::White, 0.7);
  } else {
    // A round yellow chick.
    auto body = [&](cairo_t* k) { Circle(k, cx, cy, r); };
    StrokePath(c, body, pal::YellowDark, 6);
    FillRadial(c, body, Lighter(pal::Yellow, 0.45), pal::Yellow, cx - 14, cy - 20, r * 1.2);
    FillPath(c, [&](cairo_t* k) { SymbolPath(k, Symbol::Drop, cx - 6, cy - r - 6, 22); }, pal::YellowDark);
    for (int side = -1; side <= 1; side += 2)
      FillPath(c, [&](cairo_t* k) { cairo_save(k); cairo_translate(k, cx + side * r * 0.8, cy + 14); cairo_rotate(k, -side * 0.4); cairo_scale(k, 7, 13); Circle(k, 0, 0, 1); cairo_restore(k); }, pal::YellowDark, 0.8);
    double beak[] = {cx - 8, cy + 4, cx + 8, cy + 4, cx, cy + 16};
    FillPath(c, [&](cairo_t* k) { RoundedPolygon(k, beak, 3, 3); }, Hex(0xFF9F40));
  }
  FillPath(c, [&](cairo_t* k) { Circle(k, cx - 15, cy - 6, 6); Circle(k, cx + 15, cy - 6, 6); }, pal::Ink);
  FillPath(c, [&](cairo_t* k) { Circle(k, cx - 13, cy - 8, 2); Circle(k, cx + 17, cy - 8, 2); }, pal::White);
  FillPath(c, [&](cairo_t* k) { Circle(k, cx - 27, cy + 6, 7); Circle(k, cx + 27, cy + 6, 7); }, pal::Pink, 0.85);
  if (style == 1)
    StrokePath(c, [&](cairo_t* k) { cairo_arc(k, cx, cy + 2, 9, 0.2 * kPi, 0.8 * kPi); }, pal::Ink, 4);
  PaintWithShadow(pic, layer, 0, 0, 0, 4, 4, 0.25);
}

void Role(Output& out, int style) {
  Picture pic(kTile, kTile);
  DrawRole(pic, style);
  out.Png("Sprite/Labyrinth/Labyrinth_Style" + std::to_string(style) + "_Role", pic);
}

// The level designer's tile palette: one picture per tile name as the game shows it (style 1), the
// turned variants already turned, so a map opened in the map editor looks like the level.
void EditorTiles(Output& out) {
  struct Named {
    const char* name;
    int piece;  // index into kPieces, or -1 for a floor tile
    int quarterTurns;
  };
  const Named tiles[] = {
      {"Labyrinth_Start", -1, 0},        {"Labyrinth_End", -1, 0},          {"Labyrinth_Path", -1, 0},
      {"Labyrinth_Wall_Cross", 4, 0},    {"Labyrinth_ShortWall_0", 2, 0},   {"Labyrinth_ShortWall_90", 2, 1},
      {"Labyrinth_ShortWall_180", 2, 2}, {"Labyrinth_ShortWall_270", 2, 3}, {"Labyrinth_TWall_0", 3, 0},
      {"Labyrinth_TWall_90", 3, 1},      {"Labyrinth_TWall_180", 3, 2},     {"Labyrinth_TWall_270", 3, 3},
      {"Labyrinth_Wall_0", 1, 0},        {"Labyrinth_Wall_90", 1, 1},       {"Labyrinth_Wall_180", 1, 2},
      {"Labyrinth_Wall_270", 1, 3},      {"Labyrinth_Wall_Hor", 0, 0},      {"Labyrinth_Wall_Ver", 0, 1},
  };
  for (const auto& t : tiles) {
    Picture tile(kTile, kTile);
    DrawFloor(tile, 1);
    Picture top(kTile, kTile);
    if (t.piece >= 0) DrawWallPiece(top, 1, kPieces[t.piece]);
    else if (std::strcmp(t.name, "Labyrinth_Start") == 0) DrawRole(top, 1);
    else if (std::strcmp(t.name, "Labyrinth_End") == 0) DrawEnd(top, 1);
    // Anticlockwise on screen is a negative angle in the picture's y-down space.
    cairo_t* cr = tile.cr();
    cairo_save(cr);
    cairo_translate(cr, kTile / 2.0, kTile / 2.0);
    cairo_rotate(cr, -t.quarterTurns * kPi / 2);
    cairo_translate(cr, -kTile / 2.0, -kTile / 2.0);
    cairo_set_source_surface(cr, top.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    out.Png(std::string("Sprite/Labyrinth/Tiles/") + t.name, tile);
  }
}

// Four guide pictures, 520 x 420: swipe, slide along a corridor, stop at a junction, reach the goal.
void Guides(Output& out) {
  for (int step = 0; step < 4; ++step) {
    Picture pic(520, 420);
    cairo_t* cr = pic.cr();
    switch (step) {
      case 0:
        DrawArrow(pic, 150, 210, 400, 210, 0, 34, pal::Coral);
        DrawHand(pic, 190, 230, 170, -20);
        break;
      case 1:
        DrawArrow(pic, 260, 340, 260, 70, 0, 30, pal::Teal);
        DrawArrow(pic, 120, 80, 120, 340, 0, 30, pal::Teal);
        DrawArrow(pic, 400, 80, 400, 340, 0, 30, pal::Teal);
        break;
      case 2:
        FillPath(cr, [](cairo_t* k) { RoundedRect(k, 60, 180, 400, 60, 30); }, pal::White, 0.7);
        DrawArrow(pic, 110, 210, 380, 210, 0, 26, pal::Coral);
        FillPath(cr, [](cairo_t* k) { Circle(k, 430, 210, 26); }, pal::Yellow);
        StrokePath(cr, [](cairo_t* k) { Circle(k, 430, 210, 26); }, pal::YellowDark, 5);
        break;
      default:
        FillPath(cr, [](cairo_t* k) { SymbolPath(k, Symbol::Star, 380, 200, 160); }, pal::Yellow);
        StrokePath(cr, [](cairo_t* k) { SymbolPath(k, Symbol::Star, 380, 200, 160); }, pal::YellowDark, 8);
        DrawArrow(pic, 60, 330, 270, 230, 0.2, 26, pal::Coral);
        Sparkle(cr, 470, 90, 20, pal::Yellow, 1);
        Sparkle(cr, 300, 90, 14, pal::Yellow, 1);
        break;
    }
    out.Png("Sprite/Labyrinth/Labyrinth_Guide" + std::to_string(step), pic);
  }
}

void Paths(Output& out) {
  out.Material("Material/Labyrinth_MovePath_Style1", {pal::Coral.r, pal::Coral.g, pal::Coral.b, 0.9}, "");
  out.Material("Material/Labyrinth_MovePath_Style2", {pal::Teal.r, pal::Teal.g, pal::Teal.b, 0.9}, "");
  out.Material("Material/Labyrinth_HintPath", {pal::Yellow.r, pal::Yellow.g, pal::Yellow.b, 0.95},
               "Sprite/Labyrinth/Labyrinth_HintDot");
  // The hint line's texture: one soft dot per repeat along the line.
  Picture pic(32, 32);
  Glow(pic, [](cairo_t* k) { Circle(k, 16, 16, 9); }, 2, pal::White, 1);
  FillPath(pic.cr(), [](cairo_t* k) { Circle(k, 16, 16, 9); }, pal::White);
  out.Png("Sprite/Labyrinth/Labyrinth_HintDot", pic);
}

}  // namespace

void AddMazeArt(Jobs& jobs) {
  for (int style : kMazeStyles) {
    jobs.push_back({"maze-walls" + std::to_string(style), [style](Output& out) {
                      for (const auto& p : kPieces) WallPiece(out, style, p);
                      Floor(out, style);
                      End(out, style);
                      Role(out, style);
                    }});
    jobs.push_back({"maze-bg" + std::to_string(style), [style](Output& out) { SceneBackground(out, style); }});
  }
  jobs.push_back({"maze-guide", Guides});
  jobs.push_back({"maze-paths", Paths});
  jobs.push_back({"maze-editor-tiles", EditorTiles});
}

}  // namespace assetgen
