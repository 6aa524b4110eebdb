// Memory card pictures per style: card back, card front and the sixteen face pictures.
#include <string>

#include "catalog.h"
#include "symbols.h"

namespace assetgen {

namespace {

// Paints the memory-card pictures with cairo. AddCardArt queues one job per style, which draws the
// front, the back and the face pictures in turn, and one further job for the pieces that do not
// depend on a style. Each drawing function starts from a fresh Picture, paints from the bottom
// layer up and hands the result to out.Png under its name. Front and Back build on the same
// CardShape and inner frame, so both sides of a card line up when it turns.
constexpr int kCardW = 240, kCardH = 300, kIcon = 160;

// The colour of each face picture; neighbours differ so a grid never looks muddy.
const Rgb kIconColours[kCardIcons] = {
    pal::Yellow, pal::Coral, Hex(0x57B6F5), pal::Teal, pal::Lavender, Hex(0x4F6BDE),
    Hex(0x9C6BE0), pal::Yellow, Hex(0x57B6F5), pal::Pink, pal::Coral, Hex(0x3DB873),
    Hex(0xFF9F40), Hex(0x8FC8F0), Hex(0x5CC98F), pal::LavenderDark};

// Style 1 gives "Sprite/FanPai/FanPai_Style1_"; callers append "Front", "BG" or "Icon" plus the
// index.
std::string Prefix(int style) { return "Sprite/FanPai/FanPai_Style" + std::to_string(style) + "_"; }

// The body covers x 14 to 226 and y 10 to 284. The overlay and the glow in Shared repeat these
// numbers, so a change here must be carried over there.
void CardShape(Picture& pic, Rgb face, Rgb lip) {
  Raised r{face, lip, 10, 10, 7, 0.0};
  DrawRaisedRoundRect(pic, 14, 10, kCardW - 28, kCardH - 26, 30, r);
}

void Front(Output& out, int style) {
  Picture pic(kCardW, kCardH);
  cairo_t* cr = pic.cr();
  if (style == 1) {
    CardShape(pic, Hex(0xFFFBF3), pal::CreamDeep);
    // The lip takes the lowest 10 px of the body, so the face ends at y 274. A frame from y 22 to
    // 262 and x 26 to 214 therefore sits 12 px inside the face on all four sides.
    StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 26, 22, kCardW - 52, kCardH - 60, 20); }, Lighter(pal::Coral, 0.55), 4);
  } else {
    CardShape(pic, pal::White, Lighter(pal::TealDark, 0.55));
    StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 26, 22, kCardW - 52, kCardH - 60, 20); }, Lighter(pal::Teal, 0.5), 4);
    for (double x : {40.0, kCardW - 40.0})
      for (double y : {36.0, kCardH - 56.0})
        FillPath(cr, [&](cairo_t* k) { Circle(k, x, y, 5); }, Lighter(pal::Teal, 0.3));
  }
  out.Png(Prefix(style) + "Front", pic);
}

void Back(Output& out, int style) {
  Picture pic(kCardW, kCardH);
  cairo_t* cr = pic.cr();
  Rgb face = style == 1 ? pal::Coral : pal::Teal, dark = style == 1 ? pal::CoralDark : pal::TealDark;
  CardShape(pic, face, dark);
  // The clip keeps the pattern inside the frame. It has to be undone before the rim is stroked, or
  // the outer half of that line would be cut away.
  cairo_save(cr);
  RoundedRect(cr, 26, 22, kCardW - 52, kCardH - 60, 20);
  cairo_clip(cr);
  if (style == 1) {
    // A lattice of little stars.
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 6; ++col) {
        // Odd rows shift by 19, half the column step of 38, which staggers the stars. The last
        // row, at y 268, lies partly below the frame and is trimmed by the clip.
        double x = 30 + col * 38 + (row % 2) * 19, y = 30 + row * 34;
        FillPath(cr, [&](cairo_t* k) { SymbolPath(k, Symbol::Star, x, y, 14); }, pal::White, 0.3);
      }
  } else {
    // Soft diagonal stripes.
    for (int i = -10; i < 20; ++i) {
      // Each stripe moves 300 px to the right on its way down, so the loop starts at x -300: that
      // stripe reaches the bottom edge at x 0 and fills the lower left corner.
      double x = i * 30;
      double pts[] = {x, 0, x + 14, 0, x + 14 + 300, 300, x + 300, 300};
      FillPath(cr, [&](cairo_t* k) { Polygon(k, pts, 4); }, pal::White, 0.16);
    }
  }
  cairo_restore(cr);
  StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 26, 22, kCardW - 52, kCardH - 60, 20); }, pal::White, 5, 0.85);
  // The centre badge.
  double cx = kCardW / 2.0, cy = (kCardH - 16) / 2.0;
  // The centre y is 142, the middle of the face (10 to 274) rather than of the whole picture.
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx, cy, 48); }, pal::White);
  FillPath(cr, [&](cairo_t* k) { Circle(k, cx, cy, 40); }, Lighter(face, 0.2));
  FillPath(cr, [&](cairo_t* k) { SymbolPath(k, style == 1 ? Symbol::Star : Symbol::Heart, cx, cy + 2, 48); }, pal::White);
  out.Png(Prefix(style) + "BG", pic);
}

// The index picks both the symbol and the colour without a range check, so it must stay within 0
// to kCardIcons - 1.
void Icon(Output& out, int style, int index) {
  Picture pic(kIcon, kIcon);
  Symbol s = static_cast<Symbol>(index);
  Rgb c = kIconColours[index];
  if (style == 1) {
    // Raised coloured shape with an outline in its own deep shade.
    Picture layer(kIcon, kIcon);
    cairo_t* l = layer.cr();
    auto path = [&](cairo_t* k) { SymbolPath(k, s, 80, 78, 118); };
    // Stroked before the fill, which then covers the inner half of the 9 px line and leaves about
    // 4.5 px showing outside the shape.
    StrokePath(l, path, Darker(c, 0.3), 9);
    FillRadial(l, path, Lighter(c, 0.35), c, 62, 52, 90);
    cairo_save(l);
    cairo_new_path(l);
    path(l);
    cairo_clip(l);
    // A unit circle is stretched into a tilted 20 by 9 ellipse. Restoring inside the lambda drops
    // the transform but keeps the path, as cairo does not save paths with the state.
    FillPath(l, [](cairo_t* k) { cairo_save(k); cairo_translate(k, 58, 44); cairo_rotate(k, -0.5); cairo_scale(k, 20, 9); Circle(k, 0, 0, 1); cairo_restore(k); }, pal::White, 0.55);
    cairo_restore(l);
    PaintWithShadow(pic, layer, 0, 0, 0, 5, 4, 0.25);
  } else {
    // A round badge with the mark in white.
    Raised r{c, Darker(c, 0.25), 8, 6, 5, 0.3};
    FillPath(pic.cr(), [](cairo_t* k) { Circle(k, 80, 80, 74); }, pal::White);
    DrawRaisedCircle(pic, 80, 80, 64, r);
    FillPath(pic.cr(), [&](cairo_t* k) { SymbolPath(k, s, 80, 78, 80); }, Darker(c, 0.3), 0.35);
    FillPath(pic.cr(), [&](cairo_t* k) { SymbolPath(k, s, 80, 74, 80); }, pal::White);
  }
  out.Png(Prefix(style) + "Icon" + std::to_string(index), pic);
}

void Shared(Output& out) {
  {
    // Overlay on a wrongly turned card.
    Picture pic(kCardW, kCardH);
    FillPath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 14, 10, kCardW - 28, kCardH - 36, 30); }, pal::Coral, 0.55);
    FillPath(pic.cr(), [](cairo_t* k) { Circle(k, kCardW / 2.0, 137, 52); }, pal::White);
    DrawGlyph(pic.cr(), Glyph::Close, kCardW / 2.0, 137, 56, pal::CoralDark);
    out.Png("Sprite/FanPai/FanPai_Error", pic);
  }
  {
    // The glow around a chosen card.
    Picture pic(kCardW + 40, kCardH + 40);
    Glow(pic, [](cairo_t* k) { RoundedRect(k, 28, 24, kCardW - 16, kCardH - 12, 34); }, 12, pal::Yellow, 0.95);
    cairo_save(pic.cr());
    cairo_set_operator(pic.cr(), CAIRO_OPERATOR_DEST_OUT);
    // The canvas is 20 px larger than a card on each side, so this hole is the CardShape outline
    // moved by 20 in x and y. DEST_OUT erases the glow there and lets the card show through.
    FillPath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 34, 30, kCardW - 28, kCardH - 26, 30); }, pal::White);
    cairo_restore(pic.cr());
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 31, 27, kCardW - 22, kCardH - 20, 32); }, pal::White, 5);
    out.Png("Sprite/FanPai/FanPai_Choice", pic);
  }
  {
    Picture pic(1080, 1920);
    cairo_t* cr = pic.cr();
    FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 0, 1080, 1920); }, Lighter(pal::Pink, 0.55), pal::Cream, 0, 1920);
    Rng rng(5);
    for (int i = 0; i < 28; ++i) {
      double x = rng.Uniform(0, 1080), y = rng.Uniform(0, 1920);
      Symbol s = i % 3 == 0 ? Symbol::Heart : (i % 3 == 1 ? Symbol::Diamond : Symbol::Clover);
      // The size is drawn while the path is built, after x and y. An extra draw from rng anywhere
      // in the loop would move all later shapes.
      FillPath(cr, [&](cairo_t* k) { SymbolPath(k, s, x, y, rng.Uniform(26, 60)); }, pal::White, 0.4);
    }
    out.Png("Sprite/FanPai/FanPai_SceneBG", pic);
  }
}

}  // namespace

void AddCardArt(Jobs& jobs) {
  for (int style : kCardStyles) {
    // The style is captured by value because the job outlives this loop's variable.
    jobs.push_back({"cards" + std::to_string(style), [style](Output& out) {
                      Front(out, style);
                      Back(out, style);
                      for (int i = 0; i < kCardIcons; ++i) Icon(out, style, i);
                    }});
  }
  jobs.push_back({"cards-shared", Shared});
}

}  // namespace assetgen
