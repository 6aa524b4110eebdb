// Shared interface pictures: panels, ribbons, buttons, toggles, toast, button bar, guide pieces, marks.
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "catalog.h"
#include "symbols.h"

namespace assetgen {

namespace {

// Draws the interface pictures that the rest of the game's screens are put together from, and
// hands each finished one to Output under a path that starts with this prefix. AddUiArt queues
// four jobs, and each job builds its own Picture objects, paints them from back to front with the
// small helpers at the top, and ends each with Png, or with Png9 where the picture carries stretch
// borders. The jobs share nothing but this prefix and the confetti colours, both constant, so none
// depends on another having run. Composite pictures such as the win panel reuse the same helpers
// as the loose sprites, so a change to a helper shows up in several outputs.
const std::string kUi = "Sprite/UI/";

// A cream panel with a white rim and a soft shadow, filling (x, y, w, h).
void PanelBody(Picture& pic, double x, double y, double w, double h) {
  Raised r{pal::Cream, pal::CreamDeep, 16, 22, 14, 0.0};
  DrawRaisedRoundRect(pic, x, y, w, h, 64, r);
  // The rim sits 8 px inside the body, and its radius of 56 is the body's 64 less those 8, which
  // keeps the two curves concentric. The second 16 taken off the height lifts the bottom of the
  // rim to 24 px above y + h, so it stays clear of the darker lower edge.
  StrokePath(pic.cr(), [&](cairo_t* k) { RoundedRect(k, x + 8, y + 8, w - 16, h - 16 - 16, 56); }, pal::White, 8);
}

// A banner with folded tails, centred on (cx, cy), `w` wide.
void Ribbon(Picture& pic, double cx, double cy, double w, Rgb face, Rgb dark) {
  // All parts go on a layer of the same size first, so that the shadow at the end comes from the
  // ribbon as a whole and not from each part onto the one below it.
  Picture layer(pic.w(), pic.h());
  cairo_t* c = layer.cr();
  const double h = 110, tail = 90;
  // Tails tucked behind both ends, each with a notch cut into its outer edge.
  for (int side = -1; side <= 1; side += 2) {
    // side is -1 for the left tail and 1 for the right, and mirrors every horizontal offset. With
    // cx 380 and w 560 the right tail runs from ix = 630, which is 30 px inside the band's end at
    // 660, out to ex = 727.5.
    double ex = cx + side * (w / 2 + tail * 0.75);
    double ix = cx + side * (w / 2 - 30);
    double top = cy - h / 2 + 30, bottom = cy + h / 2 + 30;
    // The third point is the notch: it lies 30 px back towards the band at half the tail's height,
    // between the two outer corners.
    double pts[] = {ix, top, ex, top, ex - side * 30, (top + bottom) / 2, ex, bottom, ix, bottom};
    FillPath(c, [&](cairo_t* k) { RoundedPolygon(k, pts, 5, 6); }, dark);
    // The fold where the tail meets the band.
    double fold[] = {cx + side * (w / 2 - 2), cy + h / 2 - 4, cx + side * (w / 2 + 34), bottom,
                     cx + side * (w / 2 - 2), bottom};
    // The triangle starts 2 px inside the band's end and 4 px above its lower edge, so the band
    // drawn next overlaps it and no gap opens between them.
    FillPath(c, [&](cairo_t* k) { Polygon(k, fold, 3); }, Darker(dark, 0.3));
  }
  // The band must come after both tails, because it hides their inner 30 px and the upper edge of
  // the folds.
  FillVertical(c, [&](cairo_t* k) { RoundedRect(k, cx - w / 2, cy - h / 2, w, h, 26); }, Lighter(face, 0.15), face,
               cy - h / 2, cy + h / 2);
  FillPath(c, [&](cairo_t* k) { RoundedRect(k, cx - w / 2 + 30, cy - h / 2 + 7, w - 60, 9, 4.5); }, pal::White, 0.35);
  // A cairo dash pattern stays set on the context until it is changed. This is the last stroke on
  // the layer, so no solid line is affected; a stroke added after it would be dashed too.
  double dash[] = {14, 10};
  cairo_set_dash(c, dash, 2, 0);
  StrokePath(c, [&](cairo_t* k) { RoundedRect(k, cx - w / 2 + 14, cy - h / 2 + 22, w - 28, h - 36, 16); },
             Lighter(face, 0.5), 3, 0.8);
  PaintWithShadow(pic, layer, 0, 0, 0, 8, 8, 0.22);
}

// Turns the layer's context and draws the star about the origin, so outline, gradient and
// highlight all turn together. The shadow is added on the unturned pic, so its offset stays the
// same whatever deg is. Positive degrees turn clockwise, since y points down.
void Star(Picture& pic, double cx, double cy, double size, double deg) {
  Picture layer(pic.w(), pic.h());
  cairo_t* c = layer.cr();
  cairo_translate(c, cx, cy);
  cairo_rotate(c, deg * kPi / 180);
  auto shape = [&](cairo_t* k) { SymbolPath(k, Symbol::Star, 0, 0, size); };
  // The outline goes first and the fill then covers its inner half, so only half the stroke width
  // shows: for size 180 the line is 16.2 px wide and about 8 px of it remains visible.
  StrokePath(c, shape, pal::YellowDark, size * 0.09);
  FillRadial(c, shape, Lighter(pal::Yellow, 0.5), pal::Yellow, -size * 0.1, -size * 0.2, size * 0.6);
  StrokePath(c, [&](cairo_t* k) { cairo_move_to(k, -size * 0.18, -size * 0.22); cairo_line_to(k, -size * 0.05, -size * 0.34); },
             pal::White, size * 0.05, 0.9);
  PaintWithShadow(pic, layer, 0, 0, 0, size * 0.04, size * 0.04, 0.25);
}

// One ray: a wedge from (cx, cy) between angles a0 and a1, fading out towards radius r.
void Ray(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double alpha) {
  // Both gradient circles share the centre, with radii 0 and r, so the opacity falls evenly from
  // alpha at the tip to nothing at the arc and the outer end has no visible edge.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.7, 0);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy);
  // cairo_arc joins the current point to the start of the arc with a straight line, which makes
  // the first side of the wedge; closing the path makes the second.
  cairo_arc(cr, cx, cy, r, a0, a1);
  cairo_close_path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern once it is the source, so the one from
  // creation has to be released here or each ray would leak a pattern.
  cairo_pattern_destroy(g);
}

void Rays(cairo_t* cr, double cx, double cy, double r, int count, double alpha) {
  // Each ray fills half of its share of the circle and is centred on it. With count 16 a share is
  // 22.5 degrees, so a ray is 11.25 degrees wide with an equal gap after it, and ray 0 points
  // right.
  for (int i = 0; i < count; ++i) Ray(cr, cx, cy, r, (i - 0.25) * 2 * kPi / count, (i + 0.25) * 2 * kPi / count, alpha);
}

// Draws one piece about the origin after moving and turning the context; the save and restore give
// the caller its own transform back. kind wraps at 4, so a running index can be passed: 0 is a
// strip, 1 a disc, 2 a triangle, 3 a squiggle, and 4 a strip again. All measures scale with s.
void Confetti(cairo_t* cr, int kind, double x, double y, double s, double deg, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, deg * kPi / 180);
  switch (kind % 4) {
    case 0: FillPath(cr, [&](cairo_t* k) { RoundedRect(k, -s * 0.2, -s * 0.5, s * 0.4, s, s * 0.12); }, c); break;
    case 1: FillPath(cr, [&](cairo_t* k) { Circle(k, 0, 0, s * 0.3); }, c); break;
    case 2: FillPath(cr, [&](cairo_t* k) { SymbolPath(k, Symbol::Triangle, 0, 0, s * 0.7); }, c); break;
    default:
      StrokePath(cr, [&](cairo_t* k) {
        cairo_move_to(k, -s * 0.5, 0);
        cairo_curve_to(k, -s * 0.25, -s * 0.4, 0, s * 0.4, s * 0.25, 0);
        cairo_curve_to(k, s * 0.35, -s * 0.15, s * 0.45, -s * 0.2, s * 0.5, -s * 0.1);
      }, c, s * 0.18);
  }
  cairo_restore(cr);
}

// Panels relies on there being six entries: it takes the index modulo 6 for the win panel and
// loops to 6 for the loose sprites. Both must change along with this list.
const Rgb kConfettiColours[] = {pal::Coral, pal::Yellow, pal::Teal, pal::Lavender, pal::SkyDeep, pal::Pink};

void Panels(Output& out) {
  {
    Picture pic(840, 960);
    PanelBody(pic, 20, 16, 800, 910);
    out.Png9(kUi + "UI_Panel", pic, {90, 100, 90, 90});
  }
  for (auto [name, face, dark] : {std::tuple{"UI_Ribbon_Coral", pal::Coral, pal::CoralDark},
                                  std::tuple{"UI_Ribbon_Teal", pal::Teal, pal::TealDark},
                                  std::tuple{"UI_Ribbon_Lavender", pal::Lavender, pal::LavenderDark}}) {
    Picture pic(760, 200);
    Ribbon(pic, 380, 80, 560, face, dark);
    // The side borders of 170 px hold the tails and the band's rounded ends: the band starts at x
    // 100 and its corner ends at 126, so stretching in width leaves those shapes alone.
    out.Png9(kUi + name, pic, {170, 60, 170, 60});
  }
  {
    // The win panel with its celebration: rays, ribbon, three stars and confetti; 900 x 1150.
    Picture pic(900, 1150);
    cairo_t* cr = pic.cr();
    // The rays come first so that the panel covers their lower part. Their radius of 460 from x
    // 450 reaches just past both sides of the 900 px picture, where they have almost faded out.
    Rays(cr, 450, 300, 460, 16, 0.55);
    PanelBody(pic, 70, 260, 760, 820);
    Ribbon(pic, 450, 290, 600, pal::Coral, pal::CoralDark);
    // The opposite angles lean the two side stars outwards, away from the upright one in the
    // middle.
    Star(pic, 260, 170, 130, -14);
    Star(pic, 640, 170, 130, 14);
    Star(pic, 450, 120, 180, 0);
    Rng rng(11);
    for (int i = 0; i < 60; ++i) {
      double x = rng.Uniform(20, 880), y = rng.Uniform(15, 1135);
      // Example: (100, 150) is kept, being above y 200 and 350 px from the middle, while (300,
      // 150) is dropped as only 150 px from it. The strips at x 20 to 40 and 860 to 880 lie
      // outside both tests, so pieces can land there at any height.
      bool overPanel = x > 40 && x < 860 && y > 200;
      bool overStars = y < 240 && std::abs(x - 450) < 270;
      if (overPanel || overStars) continue;  // confetti only around the top, clear of content
      // Shape and colour follow i, which also counts the skipped pieces. Since 4 and 6 first meet
      // at 12, the pairs of shape and colour repeat every 12 indices.
      Confetti(cr, i, x, y, rng.Uniform(22, 40), rng.Uniform(0, 360), kConfettiColours[i % 6]);
    }
    Sparkle(cr, 130, 360, 22, pal::White, 1);
    Sparkle(cr, 780, 400, 18, pal::White, 1);
    out.Png(kUi + "UI_WinPanel", pic);
  }
  {
    // One of the win panel's 18 rays (a quarter of its 20 degrees each side), which the game turns
    // round the circle: pointing right, its tip at the middle of the left edge, as long as the picture
    // is wide, well inside the triangle from the tip to the right-hand corners (6 degrees each side).
    constexpr int kLength = 500, kHeight = 106;
    Picture pic(kLength, kHeight);
    const double half = 0.25 * 2 * kPi / 18;
    // At its widest the ray reaches 500 x sin 5° = 43.6 px from the centre line, within the 53 px
    // available, so neither long side is cut off by the picture.
    Ray(pic.cr(), 0, kHeight / 2.0, kLength, -half, half, 0.8);
    out.Png(kUi + "UI_Win_Ray", pic);
  }
  {
    Picture pic(200, 200);
    Star(pic, 100, 102, 170, 0);
    out.Png(kUi + "UI_Win_Star", pic);
  }
  for (int i = 0; i < 6; ++i) {
    Picture pic(64, 64);
    // Kinds wrap here as well, so sprites 4 and 5 repeat the strip and the disc of 0 and 1 in
    // other colours and at other angles.
    Confetti(pic.cr(), i, 32, 32, 44, 20 + i * 25, kConfettiColours[i]);
    out.Png(kUi + "UI_Confetti" + std::to_string(i), pic);
  }
  {
    // The fail panel: a lavender ribbon and a little rain cloud that still smiles; 900 x 1000.
    Picture pic(900, 1000);
    cairo_t* cr = pic.cr();
    PanelBody(pic, 70, 110, 760, 840);
    Ribbon(pic, 450, 140, 600, pal::Lavender, pal::LavenderDark);
    double cx = 450, cy = 420;
    // Three circles and a bar in a single path, so that the shadow and the gradient treat the
    // cloud as one shape and no inner outlines show.
    auto cloud = [&](cairo_t* k) {
      Circle(k, cx - 80, cy + 10, 62);
      Circle(k, cx + 5, cy - 30, 82);
      Circle(k, cx + 85, cy + 15, 56);
      RoundedRect(k, cx - 140, cy + 5, 280, 70, 35);
    };
    DropShadow(pic, cloud, 0, 10, 12, 0.18);
    FillVertical(cr, cloud, pal::White, Lighter(pal::Sky, 0.2), cy - 110, cy + 75);
    FillPath(cr, [&](cairo_t* k) { Circle(k, cx - 32, cy + 5, 9); Circle(k, cx + 38, cy + 5, 9); }, pal::Ink);
    StrokePath(cr, [&](cairo_t* k) { cairo_arc_negative(k, cx + 3, cy + 52, 20, -0.2 * kPi, -0.8 * kPi); }, pal::Ink, 6);
    FillPath(cr, [&](cairo_t* k) { Circle(k, cx - 58, cy + 28, 11); Circle(k, cx + 64, cy + 28, 11); }, pal::Pink, 0.8);
    // The drops stand 60 px apart from x 360 to 540, and every second one hangs 25 px lower.
    for (int i = 0; i < 4; ++i)
      FillPath(cr, [&](cairo_t* k) { SymbolPath(k, Symbol::Drop, cx - 90 + i * 60, cy + 125 + (i % 2) * 25, 34); },
               pal::SkyDeep);
    out.Png(kUi + "UI_FailPanel", pic);
  }
  {
    // Settings: teal ribbon and three row strips centred at y 360, 540, 720; 900 x 1000.
    Picture pic(900, 1000);
    PanelBody(pic, 70, 110, 760, 840);
    Ribbon(pic, 450, 140, 600, pal::Teal, pal::TealDark);
    for (int row = 0; row < 3; ++row) {
      double y = 360 + row * 180;
      // Each strip is 140 px high on a step of 180, which leaves 40 px between rows; the middle
      // one spans y 470 to 610.
      FillPath(pic.cr(), [&](cairo_t* k) { RoundedRect(k, 130, y - 70, 640, 140, 44); }, Lighter(pal::CreamDeep, 0.3));
    }
    out.Png(kUi + "UI_SetPanel", pic);
  }
}

// Every measure is a share of size, so the 112 px and 150 px buttons look alike. At 150 the
// coloured disc has radius 60 and the white one behind it 68.25, which shows as a ring around it.
// The disc and glyph sit slightly above the middle, leaving room below for the raised edge and
// shadow.
void RoundButton(Output& out, const std::string& path, int size, Rgb face, Rgb dark, Glyph g) {
  Picture pic(size, size);
  double r = size * 0.4;
  Raised style{face, dark, size * 0.07, size * 0.05, size * 0.04, 0.35};
  FillPath(pic.cr(), [&](cairo_t* k) { Circle(k, size / 2.0, size / 2.0 - size * 0.01, r + size * 0.055); }, pal::White);
  DrawRaisedCircle(pic, size / 2.0, size / 2.0 - size * 0.02, r, style);
  DrawGlyph(pic.cr(), g, size / 2.0, size / 2.0 - size * 0.055, size * 0.42, pal::White);
  out.Png(path, pic);
}

void Buttons(Output& out) {
  for (auto [name, face, dark] : {std::tuple{"UI_Btn_Coral", pal::Coral, pal::CoralDark},
                                  std::tuple{"UI_Btn_Teal", pal::Teal, pal::TealDark},
                                  std::tuple{"UI_Btn_Yellow", pal::Yellow, pal::YellowDark},
                                  std::tuple{"UI_Btn_Lavender", pal::Lavender, pal::LavenderDark}}) {
    Picture pic(400, 150);
    Raised r{face, dark, 14, 9, 8, 0.4};
    DrawRaisedRoundRect(pic, 14, 10, 372, 124, 54, r);
    out.Png9(kUi + name, pic, {64, 64, 64, 60});
  }
  RoundButton(out, kUi + "UI_Btn_Close", 112, pal::Coral, pal::CoralDark, Glyph::Close);
  RoundButton(out, kUi + "UI_Btn_Prop", 150, pal::Yellow, pal::YellowDark, Glyph::Bulb);
  RoundButton(out, kUi + "UI_Btn_Prop_Off", 150, pal::Grey, pal::GreyDark, Glyph::Bulb);
  RoundButton(out, kUi + "UI_Btn_Restart", 150, pal::Teal, pal::TealDark, Glyph::Restart);
  RoundButton(out, kUi + "UI_Btn_Return", 150, pal::Coral, pal::CoralDark, Glyph::Home);
  RoundButton(out, kUi + "UI_Btn_Set", 150, pal::Lavender, pal::LavenderDark, Glyph::Gear);
  for (auto [name, g] : {std::pair{"UI_Icon_Home", Glyph::Home}, std::pair{"UI_Icon_Restart", Glyph::Restart},
                         std::pair{"UI_Icon_Next", Glyph::Play}}) {
    Picture pic(96, 96);
    // The glyph gets a layer of its own so that its shadow can be laid beneath it on pic.
    Picture layer(96, 96);
    DrawGlyph(layer.cr(), g, 48, 46, 70, pal::White);
    PaintWithShadow(pic, layer, 0, 0, 0, 3, 2, 0.3);
    out.Png(kUi + name, pic);
  }
  for (auto [name, face, dark, g] :
       {std::tuple{"UI_Icon_Music", pal::Coral, pal::CoralDark, Glyph::Music},
        std::tuple{"UI_Icon_Sound", pal::Yellow, pal::YellowDark, Glyph::Speaker},
        std::tuple{"UI_Icon_Vibrate", pal::Lavender, pal::LavenderDark, Glyph::Vibrate}}) {
    Picture pic(110, 110);
    Raised r{face, dark, 7, 5, 4, 0.3};
    DrawRaisedCircle(pic, 55, 54, 46, r);
    DrawGlyph(pic.cr(), g, 55, 50, 50, pal::White);
    out.Png(kUi + name, pic);
  }
  for (bool on : {true, false}) {
    Picture pic(200, 100);
    cairo_t* cr = pic.cr();
    auto track = [](cairo_t* k) { RoundedRect(k, 10, 18, 180, 68, 34); };
    DropShadow(pic, track, 0, 3, 4, 0.15);
    FillPath(cr, track, on ? pal::Teal : pal::Grey);
    // The dark stroke below is an inner shadow, set 4 px lower than the track and taller. Clipping
    // to the track keeps its line along the top and the inner half of its sides, and cuts away its
    // lower edge at y 94, as the track ends at 86. The clip can only be lifted by the restore,
    // which has to come before the knob.
    cairo_save(cr);
    RoundedRect(cr, 10, 18, 180, 68, 34);
    cairo_clip(cr);
    StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 10, 22, 180, 72, 36); }, pal::Ink, 6, 0.12);
    cairo_restore(cr);
    // The two knob positions mirror each other about x 100, each 36 px from its end of the track.
    // The check or ring goes in the half that the knob leaves free.
    double kx = on ? 154 : 46;
    Raised knob{pal::White, Hex(0xE4DEEF), 5, 4, 3, 0.0};
    DrawRaisedCircle(pic, kx, 51, 28, knob);
    if (on)
      DrawGlyph(cr, Glyph::Check, 62, 52, 34, pal::White);
    else
      StrokePath(cr, [](cairo_t* k) { Circle(k, 140, 52, 12); }, pal::White, 5);
    out.Png(kUi + (on ? "UI_Toggle_On" : "UI_Toggle_Off"), pic);
  }
}

void Bars(Output& out) {
  {
    Picture pic(720, 120);
    auto pill = [](cairo_t* k) { RoundedRect(k, 12, 10, 696, 92, 46); };
    DropShadow(pic, pill, 0, 6, 8, 0.25);
    FillPath(pic.cr(), pill, pal::Ink, 0.88);
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 16, 14, 688, 84, 42); }, pal::White, 3, 0.25);
    out.Png9(kUi + "UI_Toast", pic, {60, 56, 60, 56});
  }
  {
    // One flat colour throughout, so a small picture is enough and it can be stretched to any size
    // without borders.
    Picture pic(16, 16);
    SetColor(pic.cr(), pal::Ink, 0.55);
    cairo_paint(pic.cr());
    out.Png(kUi + "UI_Mask", pic);
  }
  {
    // The in-level bar at the top of the screen, flush with the top edge.
    Picture pic(1080, 220);
    cairo_t* cr = pic.cr();
    // The top corners stay square because the bar touches the screen edge. With y pointing down,
    // the first arc runs from the right side to the bottom and the second from the bottom to the
    // left side, so the points follow one another without a crossing line.
    auto shape = [](cairo_t* k) {
      cairo_move_to(k, 0, 0);
      cairo_line_to(k, 1080, 0);
      cairo_line_to(k, 1080, 130);
      cairo_arc(k, 1000, 130, 80, 0, kPi / 2);
      cairo_line_to(k, 80, 210);
      cairo_arc(k, 80, 130, 80, kPi / 2, kPi);
      cairo_close_path(k);
    };
    DropShadow(pic, shape, 0, 4, 8, 0.12);
    FillVertical(cr, shape, pal::White, Lighter(pal::Cream, 0.3), 0, 210, 0.92);
    FillPath(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 196, 1080, 0); }, pal::White);
    out.Png9(kUi + "UI_BtnBar_BG", pic, {100, 100, 100, 40});
  }
  {
    Picture pic(96, 60);
    Raised r{pal::Coral, pal::CoralDark, 5, 3, 3, 0.3};
    FillPath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 4, 4, 88, 50, 25); }, pal::White);
    DrawRaisedRoundRect(pic, 9, 9, 78, 41, 20, r);
    out.Png9(kUi + "UI_PropBadge", pic, {28, 28, 28, 28});
  }
  {
    Picture pic(360, 90);
    auto pill = [](cairo_t* k) { RoundedRect(k, 8, 8, 344, 70, 35); };
    DropShadow(pic, pill, 0, 3, 4, 0.12);
    FillPath(pic.cr(), pill, pal::White, 0.9);
    out.Png9(kUi + "UI_Label_BG", pic, {42, 42, 42, 40});
  }
  // Background and fill share the picture size and the borders, so they line up when stretched
  // alike; the fill is drawn 2 px inside the background on every side. The 18 px side borders just
  // hold the background's rounded end, 2 px of margin plus a radius of 16.
  for (bool fill : {false, true}) {
    Picture pic(600, 36);
    cairo_t* cr = pic.cr();
    if (!fill) {
      FillPath(cr, [](cairo_t* k) { RoundedRect(k, 2, 2, 596, 32, 16); }, Hex(0xEADCC6));
    } else {
      FillVertical(cr, [](cairo_t* k) { RoundedRect(k, 4, 4, 592, 28, 14); }, Lighter(pal::Coral, 0.3), pal::CoralDark, 4, 32);
      FillPath(cr, [](cairo_t* k) { RoundedRect(k, 14, 8, 572, 7, 3.5); }, pal::White, 0.45);
    }
    out.Png9(kUi + (fill ? "UI_Slider_Fill" : "UI_Slider_BG"), pic, {18, 16, 18, 16});
  }
  {
    Picture pic(800, 150);
    Raised r{pal::White, Lighter(pal::SkyDeep, 0.3), 10, 10, 7, 0.0};
    DrawRaisedRoundRect(pic, 16, 12, 768, 118, 44, r);
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 24, 20, 752, 92, 36); }, Lighter(pal::SkyDeep, 0.45), 4);
    out.Png9(kUi + "UI_Banner", pic, {60, 60, 60, 56});
  }
}

void Guide(Output& out) {
  {
    Picture pic(200, 240);
    DrawHand(pic, 80, 24, 200, 0);
    out.Png(kUi + "UI_Guide_Hand", pic);
  }
  {
    // Speech bubble without its tail (9-slice): the tail is a picture of its own, pointing up, its tip
    // at (60, 6), so that a guide can turn it and slide it along an edge towards what it talks about.
    Picture pic(640, 230);
    auto shape = [](cairo_t* k) { RoundedRect(k, 16, 12, 608, 190, 48); };
    DropShadow(pic, shape, 0, 8, 10, 0.22);
    FillPath(pic.cr(), shape, pal::White);
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 26, 22, 588, 170, 40); }, Lighter(pal::Coral, 0.55), 4);
    out.Png9(kUi + "UI_Guide_Bubble", pic, {70, 70, 70, 60});
  }
  {
    Picture pic(120, 100);
    // The base lies on the bottom edge of the picture, so the tail can meet the bubble without a
    // transparent gap.
    auto tail = [](cairo_t* k) {
      double pts[] = {60, 6, 104, 100, 16, 100};
      RoundedPolygon(k, pts, 3, 8);
    };
    DropShadow(pic, tail, 0, 4, 6, 0.18);
    FillPath(pic.cr(), tail, pal::White);
    StrokePath(pic.cr(), tail, Lighter(pal::Coral, 0.55), 4);
    out.Png(kUi + "UI_Guide_Tail", pic);
  }
  {
    Picture pic(280, 280);
    // The circle with its hole gives a ring from radius 96 to 112, centred on the line of radius
    // 104 that both strokes below follow.
    Glow(pic, [](cairo_t* k) { Circle(k, 140, 140, 112); CircleHole(k, 140, 140, 96); }, 10, pal::Yellow, 0.9);
    StrokePath(pic.cr(), [](cairo_t* k) { Circle(k, 140, 140, 104); }, pal::White, 10);
    double dash[] = {26, 16};
    // The dash must be set after the white stroke, which has to stay solid. The yellow dashes are
    // 5 px wide on a 10 px white line, so white shows 2.5 px on each side and fills the gaps.
    cairo_set_dash(pic.cr(), dash, 2, 0);
    StrokePath(pic.cr(), [](cairo_t* k) { Circle(k, 140, 140, 104); }, pal::Yellow, 5);
    out.Png(kUi + "UI_Guide_Circle", pic);
  }
  {
    Picture pic(160, 260);
    DrawArrow(pic, 80, 24, 80, 232, 0, 38, pal::Coral);
    out.Png(kUi + "UI_Guide_Arrow", pic);
  }
  for (bool right : {true, false}) {
    Picture pic(180, 180);
    Rgb face = right ? pal::Teal : pal::Coral, dark = right ? pal::TealDark : pal::CoralDark;
    FillPath(pic.cr(), [](cairo_t* k) { Circle(k, 90, 88, 80); }, pal::White);
    DrawRaisedCircle(pic, 90, 88, 68, {face, dark, 8, 6, 5, 0.3});
    // The cross is drawn smaller than the check, 70 against 86, on the same disc.
    DrawGlyph(pic.cr(), right ? Glyph::Check : Glyph::Close, 90, 84, right ? 86 : 70, pal::White);
    out.Png(kUi + (right ? "UI_Mark_Right" : "UI_Mark_Wrong"), pic);
  }
}

}  // namespace

// Only queues the work: nothing is drawn until a job is called with an Output. A new group of
// pictures needs its own entry here to be produced.
void AddUiArt(Jobs& jobs) {
  jobs.push_back({"ui-panels", Panels});
  jobs.push_back({"ui-buttons", Buttons});
  jobs.push_back({"ui-bars", Bars});
  jobs.push_back({"ui-guide", Guide});
}

}  // namespace assetgen
