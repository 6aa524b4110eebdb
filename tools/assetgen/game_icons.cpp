// The recognisable icon of each mini-game, drawn on its coloured tile (lobby game cards, teasers).
#include "game_icons.h"

#include <cmath>
#include <stdexcept>

#include "symbols.h"

namespace assetgen {

// Draws a game's icon as a raised tile with a motif on top, laid out in fractions of the tile size
// so that it scales freely. DrawGameIcon picks the drawing by name. Shape colours pass through the
// tone function before painting, so one drawing serves several colour schemes: Bright leaves a
// colour alone, while Muted keeps only its brightness and mixes two fixed colours by it. Cards and
// tangram pieces go onto a separate layer first, so that their shadow follows the finished
// outline.
Rgb Bright(Rgb c) { return c; }

Rgb Muted(Rgb c) {
  // The weights add up to 1, so white gives 1 and black 0. The power of 1.6 leaves both ends in
  // place and lowers the middle: 0.5 becomes about 0.33.
  double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  return Mix(pal::GreyDark, Lighter(pal::Grey, 0.75), std::pow(lum, 1.6));
}

namespace {

// Solved square: the two large triangles, the medium one, two small ones, square, parallelogram.
const TangramPiece kTangram[7] = {
    {3, {0, 0, 4, 0, 2, 2}},
    {3, {0, 0, 2, 2, 0, 4}},
    {3, {2, 4, 4, 2, 4, 4}},
    {3, {4, 0, 4, 2, 3, 1}},
    {3, {2, 2, 3, 3, 1, 3}},
    {4, {2, 2, 3, 1, 4, 2, 3, 3}},
    {4, {0, 4, 1, 3, 3, 3, 2, 4}},
};

// The tile every game icon sits on.
void Tile(Picture& pic, double x, double y, double s, Rgb face, const Tone& t) {
  // The lip is darkened before toning, so it goes through the same mapping as the face. At s = 200
  // the lip is 10 pixels deep, the blur 8 and the shadow offset 6.
  Raised r{t(face), t(Darker(face, 0.25)), s * 0.05, s * 0.04, s * 0.03, 0.3};
  DrawRaisedRoundRect(pic, x + s * 0.05, y + s * 0.04, s * 0.9, s * 0.88, s * 0.22, r);
}

void Ball(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  // The small bright circle sits up and to the left but wholly inside the ball, its centre 0.53 r
  // away and its radius 0.1 r, so the gradient covers the ball without gaps.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  Rgb hi = Lighter(c, 0.45), deep = Darker(c, 0.2);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 0.6, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(g, 1, deep.r, deep.g, deep.b);
  cairo_new_path(cr);
  Circle(cr, cx, cy, r);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void TubesIcon(Picture& pic, double x, double y, double s, const Tone& t) {
  Tile(pic, x, y, s, pal::Teal, t);
  cairo_t* cr = pic.cr();
  const Rgb balls[3][3] = {{pal::Coral, pal::Yellow, pal::Coral},
                           {pal::Lavender, pal::Coral, pal::Yellow},
                           {pal::Yellow, pal::Lavender, pal::Lavender}};
  for (int i = 0; i < 3; ++i) {
    double cx = x + s * (0.3 + 0.2 * i), top = y + s * 0.3, bottom = y + s * 0.8, w = s * 0.15;
    auto tube = [&](cairo_t* k) {
      cairo_new_sub_path(k);
      cairo_move_to(k, cx - w / 2, top);
      cairo_line_to(k, cx + w / 2, top);
      cairo_arc(k, cx, bottom - w / 2, w / 2, 0, kPi);
      cairo_close_path(k);
    };
    FillPath(cr, tube, t(pal::White), 0.35);
    // The middle tube shows two of its three balls; the third colour in its row, yellow, is that
    // of the ball hovering above.
    int count = i == 1 ? 2 : 3;
    for (int b = 0; b < count; ++b)
      Ball(cr, cx, bottom - w / 2 - b * w * 0.95, w * 0.42, t(balls[i][b]));
    StrokePath(cr, tube, t(pal::White), s * 0.022);
    FillPath(cr, [&](cairo_t* k) { RoundedRect(k, cx - w * 0.65, top - s * 0.02, w * 1.3, s * 0.04, s * 0.02); },
             t(pal::White));
  }
  // The lifted ball hovering over the middle tube.
  double cx = x + s * 0.5;
  // The glow's circle is slightly larger than the ball drawn over it, so a halo stays visible
  // around the edge.
  Glow(pic, [&](cairo_t* k) { Circle(k, cx, y + s * 0.2, s * 0.07); }, s * 0.03, t(pal::Yellow), 0.9);
  Ball(cr, cx, y + s * 0.2, s * 0.063, t(pal::Yellow));
}

void MazeIcon(Picture& pic, double x, double y, double s, const Tone& t) {
  Tile(pic, x, y, s, pal::Lavender, t);
  cairo_t* cr = pic.cr();
  // Four units make 0.54 s, so a left offset of 0.23 s centres the maze. The outer walls below
  // leave the left side of the top row and the right side of the bottom row open, beside the
  // trail's start and the star.
  double u = s * 0.135, ox = x + s * 0.23, oy = y + s * 0.2;
  // Walls on a 4 x 4 grid of corridors, as segments between grid points.
  const double walls[][4] = {{0, 0, 4, 0}, {4, 0, 4, 3}, {0, 1, 0, 4}, {0, 4, 4, 4},
                             {1, 0, 1, 2}, {1, 2, 2, 2}, {2, 1, 3, 1}, {3, 1, 3, 3},
                             {1, 3, 2, 3}, {2, 3, 2, 4}};
  auto path = [&](cairo_t* k) {
    for (const auto& w : walls) {
      cairo_move_to(k, ox + w[0] * u, oy + w[1] * u);
      cairo_line_to(k, ox + w[2] * u, oy + w[3] * u);
    }
  };
  cairo_save(cr);
  // The builder adds its points under this shift, so the dark copy peeks out below the white walls
  // drawn next.
  cairo_translate(cr, 0, s * 0.015);
  StrokePath(cr, path, t(Darker(pal::Lavender, 0.3)), s * 0.055, 0.6);
  cairo_restore(cr);
  StrokePath(cr, path, t(pal::White), s * 0.055);
  // The trail from the entrance to the figure.
  auto trail = [&](cairo_t* k) {
    cairo_move_to(k, ox + u * 0.5, oy + u * 0.5);
    cairo_line_to(k, ox + u * 0.5, oy + u * 3.5);
    cairo_line_to(k, ox + u * 1.5, oy + u * 3.5);
  };
  StrokePath(cr, trail, t(pal::Coral), s * 0.03, 0.85);
  DrawRaisedCircle(pic, ox + u * 1.5, oy + u * 3.5, s * 0.05,
                   {t(pal::Coral), t(pal::CoralDark), s * 0.012, s * 0.015, s * 0.01, 0.4});
  auto star = [&](cairo_t* k) { SymbolPath(k, Symbol::Star, ox + u * 3.5, oy + u * 3.45, s * 0.12); };
  // The fill that follows covers the inner half of this stroke, so 0.01 s of outline shows.
  StrokePath(cr, star, t(pal::YellowDark), s * 0.02);
  FillPath(cr, star, t(pal::Yellow));
}

void FaceIcon(Picture& pic, double x, double y, double s, const Tone& t) {
  Tile(pic, x, y, s, pal::SkyDeep, t);
  cairo_t* cr = pic.cr();
  double cx = x + s * 0.45, cy = y + s * 0.44, r = s * 0.25;
  DropShadow(pic, [&](cairo_t* k) { Circle(k, cx, cy, r); }, 0, s * 0.02, s * 0.02, 0.25);
  FillRadial(cr, [&](cairo_t* k) { Circle(k, cx, cy, r); }, t(Lighter(pal::Yellow, 0.4)), t(pal::Yellow),
             cx - r * 0.3, cy - r * 0.4, r * 1.3);
  // A unit circle under a scale gives an oval eye. Cairo's restore brings back the matrix but
  // leaves the path alone, so the points survive for the fill.
  FillPath(cr, [&](cairo_t* k) { cairo_save(k); cairo_translate(k, cx - r * 0.36, cy - r * 0.15); cairo_scale(k, r * 0.11, r * 0.16); Circle(k, 0, 0, 1); cairo_restore(k); }, t(pal::Ink));
  FillPath(cr, [&](cairo_t* k) { cairo_save(k); cairo_translate(k, cx + r * 0.36, cy - r * 0.15); cairo_scale(k, r * 0.11, r * 0.16); Circle(k, 0, 0, 1); cairo_restore(k); }, t(pal::Ink));
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx - r * 0.6, cy + r * 0.22, r * 0.14); }, t(pal::Coral), 0.5);
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx + r * 0.6, cy + r * 0.22, r * 0.14); }, t(pal::Coral), 0.5);
  StrokePath(cr, [&](cairo_t* k) { cairo_arc(k, cx, cy + r * 0.1, r * 0.42, 0.2 * kPi, 0.8 * kPi); }, t(pal::Ink),
             r * 0.1);
  // Magnifier over the lower right.
  double mx = x + s * 0.64, my = y + s * 0.62, mr = s * 0.13;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle goes first so that the lens and its rim cover its inner end.
  StrokePath(cr, [&](cairo_t* k) { cairo_move_to(k, mx + mr * 0.75, my + mr * 0.75); cairo_line_to(k, mx + mr * 1.7, my + mr * 1.7); },
             t(pal::CoralDark), s * 0.065);
  cairo_restore(cr);
  FillPath(cr, [&](cairo_t* k) { Circle(k, mx, my, mr); }, t(pal::White), 0.55);
  StrokePath(cr, [&](cairo_t* k) { Circle(k, mx, my, mr); }, t(pal::White), s * 0.04);
  StrokePath(cr, [&](cairo_t* k) { cairo_arc(k, mx, my, mr * 0.62, 1.1 * kPi, 1.45 * kPi); }, t(pal::White), s * 0.02);
}

void CardsIcon(Picture& pic, double x, double y, double s, const Tone& t) {
  Tile(pic, x, y, s, pal::Coral, t);
  double w = s * 0.3, h = s * 0.4;
  auto card = [&](double cx, double cy, double deg, bool back) {
    // A card is drawn whole on a layer of the picture's size, so it casts one shadow from its full
    // outline and can be painted back at (0, 0).
    Picture layer(pic.w(), pic.h());
    cairo_t* c = layer.cr();
    cairo_translate(c, cx, cy);
    cairo_rotate(c, deg * kPi / 180);
    auto shape = [&](cairo_t* k) { RoundedRect(k, -w / 2, -h / 2, w, h, s * 0.05); };
    FillPath(c, shape, back ? t(pal::Teal) : t(pal::Cream));
    StrokePath(c, shape, t(pal::White), s * 0.02);
    if (back) {
      StrokePath(c, [&](cairo_t* k) { RoundedRect(k, -w / 2 + s * 0.035, -h / 2 + s * 0.035, w - s * 0.07, h - s * 0.07, s * 0.03); },
                 t(Lighter(pal::Teal, 0.5)), s * 0.01);
      FillPath(c, [&](cairo_t* k) { SymbolPath(k, Symbol::Star, 0, 0, w * 0.5); }, t(Lighter(pal::Teal, 0.6)));
    } else {
      FillPath(c, [&](cairo_t* k) { SymbolPath(k, Symbol::Heart, 0, 0, w * 0.62); }, t(pal::Coral));
    }
    PaintWithShadow(pic, layer, 0, 0, 0, s * 0.02, s * 0.02, 0.25);
  };
  card(x + s * 0.38, y + s * 0.45, -14, true);
  card(x + s * 0.6, y + s * 0.47, 10, false);
}

void TangramIcon(Picture& pic, double x, double y, double s, const Tone& t) {
  Tile(pic, x, y, s, pal::Yellow, t);
  const Rgb colours[7] = {pal::Teal, pal::Coral, pal::Lavender, pal::SkyDeep, pal::Mint, pal::Pink, pal::White};
  Picture layer(pic.w(), pic.h());
  cairo_t* c = layer.cr();
  double u = s * 0.125, ox = x + s * 0.25, oy = y + s * 0.2;
  for (int i = 0; i < 7; ++i) {
    const TangramPiece& p = kTangram[i];
    double pts[8], mx = 0, my = 0;
    // Averages the corners to find the piece's middle, which is then compared with the square's
    // centre at (2, 2). Piece 3 has its middle at about (3.67, 1), so a lift of 0.28 moves it 0.47
    // units right and 0.28 up.
    for (int k = 0; k < p.points; ++k) mx += p.xy[2 * k] / p.points, my += p.xy[2 * k + 1] / p.points;
    // Pieces pulled slightly apart so each reads on its own; the small one is lifted out.
    double lift = i == 3 ? 0.28 : 0.07;
    for (int k = 0; k < p.points; ++k) {
      pts[2 * k] = ox + (p.xy[2 * k] + (mx - 2) * lift) * u;
      pts[2 * k + 1] = oy + (p.xy[2 * k + 1] + (my - 2) * lift) * u;
    }
    FillPath(c, [&](cairo_t* k) { RoundedPolygon(k, pts, p.points, u * 0.12); }, t(colours[i]));
  }
  // All pieces share one shadow, cast beneath the whole layer, so no piece darkens its neighbour.
  PaintWithShadow(pic, layer, 0, 0, 0, s * 0.02, s * 0.02, 0.25);
}

}  // namespace

// The reference points into a constant table, so it stays valid after the call. Corners are given
// on a 4 x 4 square, and an index outside 0 to 6 throws.
const TangramPiece& Tangram(int index) {
  if (index < 0 || index > 6) throw std::out_of_range("tangram piece");
  return kTangram[index];
}

// The name must match exactly; an unknown one throws before anything is drawn.
void DrawGameIcon(Picture& pic, const std::string& game, double x, double y, double size,
                  const Tone& tone) {
  if (game == "ShiGuan")
    TubesIcon(pic, x, y, size, tone);
  else if (game == "Labyrinth")
    MazeIcon(pic, x, y, size, tone);
  else if (game == "Emoji")
    FaceIcon(pic, x, y, size, tone);
  else if (game == "FanPai")
    CardsIcon(pic, x, y, size, tone);
  else if (game == "Puzzle")
    TangramIcon(pic, x, y, size, tone);
  else
    throw std::invalid_argument("unknown game " + game);
}

}  // namespace assetgen
