// Jigsaw pictures: the seven tangram fragments and two round ones in five styles, their silhouettes,
// bar and controls.
#include <algorithm>
#include <string>

#include "catalog.h"
#include "game_icons.h"
#include "symbols.h"

namespace assetgen {

namespace {

constexpr double kUnit = 100;  // a quarter of the solved square's side: the square is 400 px
constexpr double kPad = 4;     // transparent margin around each piece
constexpr double kRound = 6;   // corner rounding; the silhouette uses the very same outline

struct Frame {
  int w, h;
  double ox, oy;  // solved-square position of the picture's top-left corner
};

Frame FrameOf(const TangramPiece& p) {
  double x0 = 4, y0 = 4, x1 = 0, y1 = 0;
  for (int i = 0; i < p.points; ++i) {
    x0 = std::min(x0, p.xy[2 * i]), x1 = std::max(x1, p.xy[2 * i]);
    y0 = std::min(y0, p.xy[2 * i + 1]), y1 = std::max(y1, p.xy[2 * i + 1]);
  }
  return {static_cast<int>((x1 - x0) * kUnit + 2 * kPad), static_cast<int>((y1 - y0) * kUnit + 2 * kPad),
          x0 * kUnit - kPad, y0 * kUnit - kPad};
}

void Outline(cairo_t* cr, const TangramPiece& p, const Frame& f) {
  double pts[8];
  for (int i = 0; i < p.points; ++i) {
    pts[2 * i] = p.xy[2 * i] * kUnit - f.ox;
    pts[2 * i + 1] = p.xy[2 * i + 1] * kUnit - f.oy;
  }
  RoundedPolygon(cr, pts, p.points, kRound);
}

// The round fragments some figures add after the seven: a disc 150 px across and a half disc
// 200 x 100 lying on its flat side (the game's piece table, games/jigsaw/TangramPieces.h, agrees).
constexpr int kRoundPieces = 2;
constexpr int kPuzzlePieces = kTangramPieces + kRoundPieces;

Frame RoundFrame(int index) {
  return index == kTangramPieces ? Frame{static_cast<int>(150 + 2 * kPad), static_cast<int>(150 + 2 * kPad), 0, 0}
                                 : Frame{static_cast<int>(200 + 2 * kPad), static_cast<int>(100 + 2 * kPad), 0, 0};
}

void RoundOutline(cairo_t* cr, int index) {
  if (index == kTangramPieces) {
    Circle(cr, kPad + 75, kPad + 75, 75);
    return;
  }
  // The dome over its flat side.
  const double cx = kPad + 100, base = kPad + 100, r = 100;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, base, r, 3.14159265358979, 2 * 3.14159265358979);
  cairo_close_path(cr);
}

Frame PieceFrame(int index) { return index < kTangramPieces ? FrameOf(Tangram(index)) : RoundFrame(index); }

void PieceOutline(cairo_t* cr, int index, const Frame& f) {
  if (index < kTangramPieces) Outline(cr, Tangram(index), f);
  else RoundOutline(cr, index);
}

// Each style's colours, piece by piece (the seven, then the disc and the half disc).
const Rgb kStyleColours[5][9] = {
    {pal::Coral, pal::Teal, pal::Yellow, pal::Lavender, Hex(0x57B6F5), pal::Pink, Hex(0x5CC98F), pal::Yellow,
     pal::Teal},
    {Hex(0xFFB3A7), Hex(0x9FE0D6), Hex(0xFFE08A), Hex(0xD3C6F7), Hex(0xAEDCF8), Hex(0xFFC9D8), Hex(0xB9EBD0),
     Hex(0xFFE08A), Hex(0xD3C6F7)},
    {pal::Teal, Hex(0x57B6F5), pal::Lavender, Hex(0x4F6BDE), Hex(0x5CC98F), Hex(0x2EC4C0), Hex(0x9C6BE0),
     Hex(0x57B6F5), pal::Teal},
    {pal::Yellow, pal::Coral, pal::Pink, Hex(0xFF9F40), pal::Lavender, pal::Teal, Hex(0x57B6F5), pal::Coral,
     Hex(0x5CC98F)},
    {Hex(0xFF8A65), Hex(0xFFB74D), Hex(0xF06292), Hex(0xFFD54F), Hex(0xE57373), Hex(0xFFA07A), Hex(0xBA68C8),
     Hex(0xFFD54F), Hex(0xF06292)},
};

void Fragment(Output& out, int style, int index) {
  Frame f = PieceFrame(index);
  Picture pic(f.w, f.h);
  cairo_t* cr = pic.cr();
  Rgb c = kStyleColours[style][index];
  auto shape = [&](cairo_t* k) { PieceOutline(k, index, f); };
  // Opaque everywhere inside the outline: the silhouette count tints these pieces black.
  if (style == 3)
    FillVertical(cr, shape, Lighter(c, 0.4), c, 0, f.h);
  else
    FillPath(cr, shape, c);
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  cairo_clip(cr);
  Rng rng(1000 * style + index);
  switch (style) {
    case 1:
      for (double y = 18; y < f.h; y += 36)
        for (double x = 18 + (static_cast<int>(y / 36) % 2) * 18; x < f.w; x += 36)
          FillPath(cr, [&](cairo_t* k) { Circle(k, x, y, 6); }, pal::White, 0.55);
      break;
    case 2:
      for (double x = -f.h; x < f.w; x += 40) {
        double pts[] = {x, 0, x + 16, 0, x + 16 + f.h, static_cast<double>(f.h), x + f.h, static_cast<double>(f.h)};
        FillPath(cr, [&](cairo_t* k) { Polygon(k, pts, 4); }, pal::White, 0.22);
      }
      break;
    case 4:
      for (int i = 0; i < 6; ++i)
        Sparkle(cr, rng.Uniform(10, f.w - 10), rng.Uniform(10, f.h - 10), rng.Uniform(6, 11), pal::White, 0.6);
      break;
    default:
      break;
  }
  // A soft inner rim: a deeper edge, then lighter inside it, the house bevel; all drawn inside the
  // outline so that the picture covers exactly its silhouette.
  StrokePath(cr, shape, pal::White, 14, style == 3 ? 0.45 : 0.3);
  StrokePath(cr, shape, Darker(c, 0.25), 4, 0.6);
  cairo_restore(cr);
  out.Png("Sprite/Puzzle/Puzzle_Style" + std::to_string(style) + "_" + std::to_string(index), pic);
}

void Silhouette(Output& out, int index) {
  Frame f = PieceFrame(index);
  Picture pic(f.w, f.h);
  // White, so that the game can tint it black (silhouette) or any colour (board copy).
  FillPath(pic.cr(), [&](cairo_t* k) { PieceOutline(k, index, f); }, pal::White);
  out.Png("Sprite/Puzzle/qiqiaoban_" + std::to_string(index), pic);
}

void Controls(Output& out) {
  {
    Picture pic(88, 88);
    FillPath(pic.cr(), [](cairo_t* k) { Circle(k, 44, 43, 40); }, pal::White);
    DrawRaisedCircle(pic, 44, 42, 33, {pal::Yellow, pal::YellowDark, 6, 4, 3, 0.35});
    DrawGlyph(pic.cr(), Glyph::Restart, 44, 39, 38, pal::White);
    out.Png("Sprite/Puzzle/Puzzle_Rotate", pic);
  }
  {
    Picture pic(1000, 260);
    Raised r{Lighter(pal::Sky, 0.3), Lighter(pal::SkyDeep, 0.2), 14, 14, 8, 0.0};
    DrawRaisedRoundRect(pic, 20, 14, 960, 222, 60, r);
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 30, 24, 940, 188, 50); }, pal::White, 6, 0.9);
    out.Png9("Sprite/Puzzle/Puzzle_Bar", pic, {80, 80, 80, 70});
  }
  {
    Picture pic(1080, 1920);
    cairo_t* cr = pic.cr();
    FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 0, 1080, 1920); }, Lighter(pal::Lavender, 0.7), pal::Cream, 0, 1920);
    Rng rng(9);
    for (int i = 0; i < 24; ++i) {
      double x = rng.Uniform(0, 1080), y = rng.Uniform(0, 1920), s = rng.Uniform(40, 90);
      double pts[] = {x, y - s / 2, x + s / 2, y + s / 2, x - s / 2, y + s / 2};
      FillPath(cr, [&](cairo_t* k) { RoundedPolygon(k, pts, 3, 6); }, pal::White, 0.35);
    }
    out.Png("Sprite/Puzzle/Puzzle_BG", pic);
  }
}

}  // namespace

void AddPuzzleArt(Jobs& jobs) {
  for (int style : kPuzzleStyles) {
    jobs.push_back({"puzzle" + std::to_string(style), [style](Output& out) {
                      for (int i = 0; i < kPuzzlePieces; ++i) Fragment(out, style, i);
                    }});
  }
  jobs.push_back({"puzzle-shared", [](Output& out) {
                    for (int i = 0; i < kPuzzlePieces; ++i) Silhouette(out, i);
                    Controls(out);
                  }});
}

}  // namespace assetgen
