// Ball sort pictures: the balls of every style and colour, the glass tube, its cap and the board.
#include <string>

#include "catalog.h"
#include "symbols.h"

namespace assetgen {

namespace {

constexpr int kBall = 110;
constexpr double kBallR = 50;

// Style 1: glossy marbles with a white mark outlined in the ball's own deep shade.
void GlossyBall(Picture& pic, Rgb c, Symbol mark) {
  cairo_t* cr = pic.cr();
  const double cx = 55, cy = 53;
  auto disc = [&](cairo_t* k) { Circle(k, cx, cy, kBallR); };
  DropShadow(pic, disc, 0, 3, 3, 0.25);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 16, cy - 20, 4, cx, cy, kBallR);
  Rgb hi = Lighter(c, 0.45), deep = Darker(c, 0.22);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(g, 1, deep.r, deep.g, deep.b);
  cairo_new_path(cr);
  disc(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Mark: outline in the deep shade, then white.
  auto markPath = [&](cairo_t* k) { SymbolPath(k, mark, cx, cy + 2, 50); };
  StrokePath(cr, markPath, Darker(c, 0.35), 7, 0.9);
  FillPath(cr, markPath, pal::White);
  // Specular highlight on top.
  cairo_save(cr);
  cairo_translate(cr, cx - 20, cy - 27);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 15, 8);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
  SetColor(cr, pal::White, 0.7);
  cairo_fill(cr);
}

// Style 2: flat candy buttons with a stitched rim and a deep-coloured mark.
void CandyBall(Picture& pic, Rgb c, Symbol mark) {
  cairo_t* cr = pic.cr();
  const double cx = 55, cy = 53;
  DropShadow(pic, [&](cairo_t* k) { Circle(k, cx, cy, kBallR); }, 0, 3, 3, 0.25);
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx, cy, kBallR); }, Darker(c, 0.18));
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx, cy - 3, kBallR - 3); }, c);
  // Dashed inner rim like stitching.
  cairo_save(cr);
  double dash[] = {7, 6};
  cairo_set_dash(cr, dash, 2, 0);
  StrokePath(cr, [&](cairo_t* k) { Circle(k, cx, cy - 3, kBallR - 11); }, Lighter(c, 0.55), 3.5);
  cairo_restore(cr);
  auto markPath = [&](cairo_t* k) { SymbolPath(k, mark, cx, cy - 2, 46); };
  FillPath(cr, [&](cairo_t* k) { SymbolPath(k, mark, cx, cy + 1, 46); }, Darker(c, 0.2), 0.5);
  FillPath(cr, markPath, Darker(c, 0.55));
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx - 26, cy - 26, 6); }, pal::White, 0.75);
}

// The glass tube: 150 x 560, ball seats centred at x 75, y 490/386/282/178; gate at y 50.
void Tube(Output& out) {
  Picture pic(150, 560);
  cairo_t* cr = pic.cr();
  const double x = 12, w = 126, top = 112, bottom = 548;
  auto body = [&](cairo_t* k) {
    cairo_new_sub_path(k);
    cairo_move_to(k, x, top);
    cairo_line_to(k, x + w, top);
    cairo_arc(k, x + w / 2, bottom - w / 2, w / 2, 0, kPi);
    cairo_close_path(k);
  };
  // Soft contact shadow on the shelf.
  cairo_save(cr);
  cairo_translate(cr, 75, 552);
  cairo_scale(cr, 62, 6);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(75, 552, 0, 75, 552, 62);
  cairo_pattern_add_color_stop_rgba(g, 0, pal::Shadow.r, pal::Shadow.g, pal::Shadow.b, 0.28);
  cairo_pattern_add_color_stop_rgba(g, 1, pal::Shadow.r, pal::Shadow.g, pal::Shadow.b, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Glass: a faint sky fill, lighter towards the middle.
  cairo_pattern_t* glass = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgba(glass, 0, pal::SkyDeep.r, pal::SkyDeep.g, pal::SkyDeep.b, 0.45);
  cairo_pattern_add_color_stop_rgba(glass, 0.35, pal::White.r, pal::White.g, pal::White.b, 0.3);
  cairo_pattern_add_color_stop_rgba(glass, 1, pal::SkyDeep.r, pal::SkyDeep.g, pal::SkyDeep.b, 0.5);
  cairo_new_path(cr);
  body(cr);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  StrokePath(cr, body, pal::White, 7, 0.95);
  StrokePath(cr, body, pal::SkyDeep, 2.5, 0.9);
  // Highlight streaks on the left side.
  FillPath(cr, [&](cairo_t* k) { RoundedRect(k, x + 14, top + 26, 12, 320, 6); }, pal::White, 0.6);
  FillPath(cr, [&](cairo_t* k) { RoundedRect(k, x + 14, top + 360, 12, 24, 6); }, pal::White, 0.6);
  // The rim at the mouth.
  auto rim = [&](cairo_t* k) { RoundedRect(k, 3, 100, 144, 22, 11); };
  DropShadow(pic, rim, 0, 3, 3, 0.18);
  FillVertical(cr, rim, pal::White, Lighter(pal::SkyDeep, 0.35), 100, 122);
  StrokePath(cr, rim, pal::SkyDeep, 2.5, 0.9);
  out.Png("Sprite/ShiGuanGame/ShiGuan_Tube", pic);
}

// The cap that closes a finished tube: 150 x 60, centred on the rim.
void Cap(Output& out) {
  Picture pic(150, 60);
  Raised r{pal::Coral, pal::CoralDark, 9, 4, 4, 0.4};
  DrawRaisedRoundRect(pic, 6, 6, 138, 46, 18, r);
  cairo_t* cr = pic.cr();
  for (int i = 0; i < 5; ++i)
    FillPath(cr, [&](cairo_t* k) { RoundedRect(k, 27 + i * 22, 14, 8, 22, 4); }, pal::White, 0.35);
  FillPath(cr, [&](cairo_t* k) { SymbolPath(k, Symbol::Star, 75, 27, 26); }, pal::White);
  out.Png("Sprite/ShiGuanGame/ShiGuan_Cap", pic);
}

// The glow behind a lifted ball at the gate.
void Gate(Output& out) {
  Picture pic(140, 140);
  Glow(pic, [](cairo_t* k) { Circle(k, 70, 70, 46); }, 12, pal::Yellow, 0.85);
  StrokePath(pic.cr(), [](cairo_t* k) { Circle(k, 70, 70, 58); }, pal::White, 4, 0.7);
  out.Png("Sprite/ShiGuanGame/ShiGuan_Gate", pic);
}

// A shelf under each row of tubes: 1000 x 64, 9-slice.
void Shelf(Output& out) {
  Picture pic(1000, 64);
  Raised r{Lighter(pal::Peach, 0.2), Hex(0xE9A77E), 14, 6, 6, 0.35};
  DrawRaisedRoundRect(pic, 10, 8, 980, 44, 20, r);
  out.Png9("Sprite/ShiGuanGame/ShiGuan_Shelf", pic, {40, 24, 40, 24});
}

// The board behind the tubes: 1080 x 1920.
void Board(Output& out) {
  Picture pic(1080, 1920);
  cairo_t* cr = pic.cr();
  FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 0, 1080, 1920); }, Lighter(pal::Sky, 0.3),
               pal::Cream, 0, 1920);
  Rng rng(31);
  // Floating soap bubbles.
  for (int i = 0; i < 26; ++i) {
    double bx = rng.Uniform(0, 1080), by = rng.Uniform(0, 1920), br = rng.Uniform(18, 70);
    Rgb c = i % 3 == 0 ? pal::Lavender : (i % 3 == 1 ? pal::Teal : pal::Coral);
    FillPath(cr, [&](cairo_t* k) { Circle(k, bx, by, br); }, Lighter(c, 0.7), 0.35);
    StrokePath(cr, [&](cairo_t* k) { Circle(k, bx, by, br); }, pal::White, 3, 0.6);
    FillPath(cr, [&](cairo_t* k) { Circle(k, bx - br * 0.4, by - br * 0.4, br * 0.15); }, pal::White,
             0.7);
  }
  // A soft floor band at the bottom.
  FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 1640, 1080, 280); }, pal::Cream,
               pal::CreamDeep, 1640, 1920, 0.8);
  out.Png("Sprite/ShiGuanGame/ShiGuan_BG", pic);
}

// Guide pictures 0..3 (600 x 500), drawn around the mouth of the step's tube at (400, 420): 0 and 2
// an up arrow beside it (lift), 1 and 3 a curved arrow from the held ball over tube 0 to it (drop).
// The hand is a picture of its own, so that it can tap; the bubble is the guides' shared one.
void Guides(Output& out) {
  for (int step = 0; step < 4; ++step) {
    Picture pic(600, 500);
    if (step % 2 == 0)
      DrawArrow(pic, 510, 330, 510, 110, 0, 26, pal::Yellow);
    else
      DrawArrow(pic, 90, 200, 320, 200, 0.3, 24, pal::Teal);
    out.Png("Sprite/ShiGuanGame/ShiGuan_Guide" + std::to_string(step), pic);
  }
  {
    // Pointing down, the finger tip at (110, 230).
    Picture pic(200, 250);
    DrawHand(pic, 110, 230, 170, 180);
    out.Png("Sprite/ShiGuanGame/ShiGuan_Guide_Hand", pic);
  }
}

}  // namespace

void AddBallSortArt(Jobs& jobs) {
  for (int style : kBallStyles) {
    jobs.push_back({"balls" + std::to_string(style), [style](Output& out) {
                      for (int c = 0; c < kBallColours; ++c) {
                        Picture pic(kBall, kBall);
                        if (style == 1)
                          GlossyBall(pic, pal::Balls[c], static_cast<Symbol>(c));
                        else
                          CandyBall(pic, pal::Balls[c], static_cast<Symbol>(c));
                        out.Png("Sprite/ShiGuanGame/ShiGuan_Style" + std::to_string(style) +
                                    "_Ball" + std::to_string(c),
                                pic);
                      }
                    }});
  }
  jobs.push_back({"tube", Tube});
  jobs.push_back({"cap", Cap});
  jobs.push_back({"gate", Gate});
  jobs.push_back({"shelf", Shelf});
  jobs.push_back({"board", Board});
  jobs.push_back({"ballsort-guide", Guides});
}

}  // namespace assetgen
