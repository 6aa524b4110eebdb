// Lobby pictures: background, stage cards and cover, lock, key, progress bar, game cards, guide views.
#include <cmath>
#include <string>

#include "catalog.h"
#include "game_icons.h"
#include "symbols.h"

namespace assetgen {

namespace {

// Paints the lobby's pictures, from the full-screen background down to single buttons and guide
// pointers. AddHallArt queues one job per group, and each group's function fills fresh Pictures
// from back to front and passes them to out.Png, or to out.Png9 with border widths when the
// picture is to be stretched. Variants of one object go through a common builder, CardBody for the
// stage cards and LockBody for the padlock, so they can replace one another in place. The groups
// do not read each other's results; what they share is this folder prefix and the palette.
const std::string kHall = "Sprite/Hall/";

// All parts scale with s around (cx, cy): the cloud is 1.6 s wide and reaches from 0.6 s above cy
// to 0.4 s below it. With s = 150 that is 240 x 150 px.
void Cloud(Picture& pic, double cx, double cy, double s, double alpha) {
  auto shape = [&](cairo_t* k) {
    Circle(k, cx - s * 0.45, cy + s * 0.05, s * 0.35);
    Circle(k, cx, cy - s * 0.15, s * 0.45);
    Circle(k, cx + s * 0.45, cy + s * 0.08, s * 0.32);
    RoundedRect(k, cx - s * 0.8, cy, s * 1.6, s * 0.38, s * 0.19);
  };
  DropShadow(pic, shape, 0, s * 0.06, s * 0.08, 0.08, pal::SkyDeep);
  // One fill for the joined path, so a partly transparent cloud shows no denser patches where its
  // circles overlap.
  FillPath(pic.cr(), shape, pal::White, alpha);
}

// 1080 x 1920: sky fading to cream, clouds, soft hills, a few floating sparkles and shapes.
void Background(Output& out) {
  Picture pic(1080, 1920);
  cairo_t* cr = pic.cr();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1920);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::SkyDeep.r, pal::SkyDeep.g, pal::SkyDeep.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, pal::Sky.r, pal::Sky.g, pal::Sky.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::Cream.r, pal::Cream.g, pal::Cream.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so only the local one is dropped here.
  cairo_pattern_destroy(g);
  // Sun glow at the top right.
  cairo_pattern_t* sun = cairo_pattern_create_radial(880, 180, 0, 880, 180, 420);
  // Both stops have the same colour and differ only in alpha, so the glow fades without a tint.
  // Beyond the radius of 420 the last stop carries on with alpha 0, which is why painting the
  // whole picture changes just the disc.
  cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.96, 0.8, 0.9);
  cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.96, 0.8, 0);
  cairo_set_source(cr, sun);
  cairo_paint(cr);
  cairo_pattern_destroy(sun);
  // The clouds grow fainter on the way down, from 0.95 near the top to 0.7 at y 1260.
  Cloud(pic, 200, 260, 150, 0.95);
  Cloud(pic, 820, 520, 120, 0.9);
  Cloud(pic, 420, 820, 90, 0.8);
  Cloud(pic, 930, 1100, 110, 0.75);
  Cloud(pic, 130, 1260, 80, 0.7);
  // Hills in three soft layers.
  struct Hill { double y, amp, phase; Rgb c; };
  // Listed from back to front. Each later hill has a lower base line and is painted over the one
  // before it, so the order matters.
  const Hill hills[] = {{1560, 50, 0.3, Lighter(pal::Mint, 0.35)},
                        {1680, 60, 2.1, pal::Mint},
                        {1800, 40, 4.0, Lighter(pal::Teal, 0.45)}};
  for (const auto& h : hills) {
    // The outline starts in the bottom left corner, follows the wave and closes along the bottom
    // edge. The step of 12 divides 1080 evenly, so the last wave point falls exactly on the right
    // edge. The sine is subtracted because y grows downwards; the first hill stays between y 1510
    // and 1610.
    auto shape = [&](cairo_t* k) {
      cairo_move_to(k, 0, 1920);
      for (int x = 0; x <= 1080; x += 12)
        cairo_line_to(k, x, h.y - h.amp * std::sin(x / 1080.0 * 2 * kPi * 0.9 + h.phase));
      cairo_line_to(k, 1080, 1920);
      cairo_close_path(k);
    };
    // The negative offset moves the shadow up onto the layer behind, since the hill's own fill
    // would hide one that fell downwards.
    DropShadow(pic, shape, 0, -6, 14, 0.08);
    FillPath(cr, shape, h.c);
  }
  Rng rng(7);
  const Rgb accents[] = {pal::Coral, pal::Yellow, pal::Lavender, pal::Teal};
  for (int i = 0; i < 22; ++i) {
    // The limit of 1500 keeps the centres above the hills, whose highest possible crest is at y
    // 1510.
    double x = rng.Uniform(40, 1040), y = rng.Uniform(80, 1500);
    Rgb c = accents[i % 4];
    // Every third item is a sparkle. For the others i % 6 can only be 1, 2, 4 or 5, so the symbols
    // with the values 0 and 3 do not appear here.
    if (i % 3 == 0)
      Sparkle(cr, x, y, rng.Uniform(10, 22), pal::White, 0.85);
    else
      FillPath(cr, [&](cairo_t* k) { SymbolPath(k, static_cast<Symbol>(i % 6), x, y, rng.Uniform(18, 34)); },
               Lighter(c, 0.35), 0.45);
  }
  out.Png(kHall + "Hall_BG", pic);
}

// Stage card body: 960 x 600, header band on top; 9-slice keeps the band and corners.
constexpr Border kCardBorder{72, 72, 72, 150};

// Draws the common stage card on a 960 x 600 picture: raised body, header band, divider and rim.
// Callers choose only the colours, so the outline is the same for each of them and fits
// kCardBorder.
void CardBody(Picture& pic, Rgb face, Rgb lip, Rgb band, Rgb rim) {
  cairo_t* cr = pic.cr();
  const double x = 24, y = 16, w = 912, h = 556, r = 52, lipD = 14;
  Raised style{face, lip, lipD, 16, 10, 0.0};
  DrawRaisedRoundRect(pic, x, y, w, h, r, style);
  cairo_save(cr);
  // The clip is the face without its lip. It rounds the upper corners of the band, which is drawn
  // as a plain rectangle.
  RoundedRect(cr, x, y, w, h - lipD, r);
  cairo_clip(cr);
  // The band runs from y 16 to 134 and the divider below it to 139. Both stay inside the 150 px
  // that kCardBorder keeps unstretched at the top; a taller band would need a larger border.
  FillVertical(cr, [&](cairo_t* k) { cairo_rectangle(k, x, y, w, 118); }, Lighter(band, 0.25), band, y, y + 118);
  FillPath(cr, [&](cairo_t* k) { cairo_rectangle(k, x, y + 118, w, 5); }, pal::White, 0.7);
  cairo_restore(cr);
  // Inset by 5 with the radius reduced by the same 5, so the rim stays parallel to the edge around
  // the corners.
  StrokePath(cr, [&](cairo_t* k) { RoundedRect(k, x + 5, y + 5, w - 10, h - lipD - 10, r - 5); }, rim, 5, 0.9);
}

void Cards(Output& out) {
  {
    Picture pic(960, 600);
    CardBody(pic, Hex(0xFFFDF8), pal::CreamDeep, Lighter(pal::SkyDeep, 0.3), pal::White);
    out.Png9(kHall + "Hall_Card_UnFinish", pic, kCardBorder);
  }
  {
    Picture pic(960, 600);
    CardBody(pic, Lighter(pal::Mint, 0.7), Hex(0xC9E3C2), pal::Yellow, Lighter(pal::Yellow, 0.3));
    // Little stars in the header corners (inside the fixed 9-slice corners).
    cairo_t* cr = pic.cr();
    for (double sx : {70.0, 890.0}) {
      FillPath(cr, [&](cairo_t* k) { SymbolPath(k, Symbol::Star, sx, 74, 38); }, pal::White, 0.9);
    }
    Sparkle(cr, 112, 46, 11, pal::White, 0.9);
    Sparkle(cr, 848, 46, 11, pal::White, 0.9);
    out.Png9(kHall + "Hall_Card_Finished", pic, kCardBorder);
  }
  {
    // The cover of a locked stage: lavender, with soft polka dots in its corners.
    Picture pic(960, 600);
    CardBody(pic, Lighter(pal::Lavender, 0.55), Lighter(pal::LavenderDark, 0.3), pal::Lavender,
             Lighter(pal::Lavender, 0.7));
    cairo_t* cr = pic.cr();
    // The right-hand dots mirror the left-hand ones: x 60 pairs with 900 and 96 with 864, each
    // pair adding up to the width of 960.
    const double dots[][2] = {{60, 170}, {96, 206}, {60, 242}, {900, 170}, {864, 206}, {900, 242},
                              {60, 470}, {96, 506}, {900, 470}, {864, 506}};
    for (const auto& d : dots)
      FillPath(cr, [&](cairo_t* k) { Circle(k, d[0], d[1], 9); }, pal::White, 0.55);
    out.Png9(kHall + "Hall_LockCover", pic, kCardBorder);
  }
  {
    // Shown over a locked card once an unlock has finished: a glowing rim and sparkles.
    Picture pic(960, 600);
    cairo_t* cr = pic.cr();
    // This is the face drawn by CardBody: 542 is its body height of 556 less the lip of 14. Keep
    // the two in step, or the glow will no longer follow the card's edge.
    Glow(pic, [](cairo_t* k) { RoundedRect(k, 24, 16, 912, 542, 52); }, 14, pal::Yellow, 0.55);
    cairo_save(cr);
    // Erases the middle of the glow so that the card underneath stays visible, leaving a 12 px
    // border. The rim and the sparkles come after the restore because this operator would make
    // them erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    FillPath(cr, [](cairo_t* k) { RoundedRect(k, 36, 28, 888, 518, 44); }, pal::White, 1);
    cairo_restore(cr);
    // Centred 4 px inside the face edge and 6 px wide, the line covers 1 to 7 px from the edge and
    // so stays clear of the hole.
    StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 28, 20, 904, 534, 50); }, pal::White, 6, 0.95);
    const double sp[][3] = {{60, 50, 26}, {110, 96, 14}, {900, 60, 22}, {850, 110, 12},
                            {70, 520, 18}, {905, 515, 26}, {850, 470, 12}};
    for (const auto& s : sp) Sparkle(cr, s[0], s[1], s[2], pal::White, 1);
    // A second pass at half size gives each white sparkle a yellow core. It must follow the white
    // pass, which would otherwise cover it.
    for (const auto& s : sp) Sparkle(cr, s[0], s[1], s[2] * 0.5, pal::Yellow, 0.9);
    out.Png9(kHall + "Hall_UnlockSkin", pic, kCardBorder);
  }
  {
    // The stage title tag on the card header: 360 x 96.
    Picture pic(360, 96);
    Raised r{pal::Coral, pal::CoralDark, 8, 6, 5, 0.3};
    DrawRaisedRoundRect(pic, 10, 8, 340, 78, 36, r);
    out.Png9(kHall + "Hall_TitleTag", pic, {44, 44, 44, 40});
  }
  {
    // Tag under a game card for the game's name: 220 x 60.
    Picture pic(220, 60);
    Raised r{pal::White, pal::CreamDeep, 5, 4, 3, 0.0};
    DrawRaisedRoundRect(pic, 8, 6, 204, 46, 22, r);
    out.Png9(kHall + "Hall_GameName_Tag", pic, {30, 28, 30, 26});
  }
}

// Draws the padlock on a 200 x 200 picture, closed or open. The shackle is painted first so that
// the body hides the ends of its legs.
void LockBody(Picture& pic, bool open) {
  cairo_t* cr = pic.cr();
  // The shackle: a thick metal loop; lifted and swung out when open.
  Picture shackle(200, 200);
  cairo_t* s = shackle.cr();
  // Open: lifted out of the body, the right leg free above it.
  if (open) cairo_translate(s, 0, -26);
  // Closed, both legs end at y 100, 12 px below the body's top edge at 88. Open, the shift of -26
  // applies too: the left leg ends at 126 - 26 = 100 and stays in the body, while the right one
  // ends at 92 - 26 = 66, 22 px above it.
  auto loop = [open](cairo_t* k) {
    cairo_move_to(k, 70, open ? 126 : 100);
    cairo_line_to(k, 70, 80);
    cairo_arc(k, 100, 80, 30, kPi, 2 * kPi);
    cairo_line_to(k, 130, open ? 92 : 100);
  };
  StrokePath(s, loop, Hex(0x8E86A8), 26);
  // The lighter stroke is 8 px narrower than the one beneath, which leaves a dark edge of 4 px on
  // both sides.
  StrokePath(s, loop, Hex(0xC8C2DC), 18);
  cairo_save(s);
  cairo_translate(s, -3, -3);
  StrokePath(s, [](cairo_t* k) { cairo_arc(k, 100, 80, 30, 1.15 * kPi, 1.6 * kPi); }, pal::White, 5, 0.8);
  cairo_restore(s);
  PaintWithShadow(pic, shackle, 0, 0, 0, 4, 4, 0.2);
  Raised r{pal::Yellow, pal::YellowDark, 12, 8, 7, 0.35};
  DrawRaisedRoundRect(pic, 36, 88, 128, 98, 28, r);
  // Keyhole.
  FillPath(cr, [](cairo_t* k) {
    Circle(k, 100, 124, 13);
    RoundedRect(k, 94, 124, 12, 30, 5);
  }, Darker(pal::YellowDark, 0.45));
  if (open) {
    // These fill the space beside the free leg, so they belong to the open lock only.
    Sparkle(cr, 160, 40, 16, pal::White, 1);
    Sparkle(cr, 160, 40, 8, pal::Yellow, 1);
    Sparkle(cr, 176, 82, 9, pal::White, 1);
  }
}

void LockAndKey(Output& out) {
  {
    Picture pic(200, 200);
    LockBody(pic, false);
    out.Png(kHall + "Hall_Lock", pic);
  }
  {
    Picture pic(200, 200);
    LockBody(pic, true);
    out.Png(kHall + "Hall_Lock_Open", pic);
  }
  {
    Picture pic(160, 160);
    Picture layer(160, 160);
    cairo_t* c = layer.cr();
    // Puts the origin at the centre and turns the x axis up to the right, so the key can be
    // described as if it lay flat. The bow at (-38, 0) ends up near (53, 107), in the lower left.
    cairo_translate(c, 80, 80);
    cairo_rotate(c, -kPi / 4);
    // Drawn along +x: bow on the left, bit on the right.
    auto shape = [](cairo_t* k) {
      Circle(k, -38, 0, 28);
      RoundedRect(k, -16, -9, 82, 18, 9);
      RoundedRect(k, 40, 0, 14, 28, 5);
      RoundedRect(k, 58, 0, 12, 22, 5);
    };
    // Outline first, then fill: the fill hides the inner half of the line and the outlines inside
    // overlapping parts, so bow, shaft and teeth read as one piece.
    StrokePath(c, shape, pal::YellowDark, 8);
    FillPath(c, shape, pal::Yellow);
    FillPath(c, [](cairo_t* k) { SymbolPath(k, Symbol::Heart, -38, 0, 24); }, Darker(pal::YellowDark, 0.2));
    StrokePath(c, [](cairo_t* k) { cairo_arc(k, -38, 0, 20, 1.05 * kPi, 1.55 * kPi); }, pal::White, 4, 0.8);
    StrokePath(c, [](cairo_t* k) { cairo_move_to(k, -8, -3); cairo_line_to(k, 56, -3); }, pal::White, 3, 0.6);
    // Only the layer is rotated. Composing it onto the upright picture keeps the shadow's
    // direction independent of the key's tilt.
    PaintWithShadow(pic, layer, 0, 0, 0, 5, 4, 0.25);
    out.Png(kHall + "Hall_Key", pic);
  }
}

void Progress(Output& out) {
  {
    Picture pic(600, 44);
    cairo_t* cr = pic.cr();
    // The track is inset by 2 px and the fill bar below by 5 on a picture of the same size. Laid
    // over each other, they leave a 3 px rim of track around the bar.
    auto track = [](cairo_t* k) { RoundedRect(k, 2, 2, 596, 40, 20); };
    FillPath(cr, track, Hex(0xEADCC6));
    // Inner shadow along the top edge.
    cairo_save(cr);
    RoundedRect(cr, 2, 2, 596, 40, 20);
    cairo_clip(cr);
    // The outline is pushed down so that its upper edge shades y 3 to 9, while its lower edge, at
    // y 50, falls outside the clip and leaves no line at the bottom.
    StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 2, 6, 596, 44, 22); }, Darker(pal::CreamDeep, 0.25), 6, 0.35);
    cairo_restore(cr);
    out.Png9(kHall + "Hall_Progress_BG", pic, {22, 20, 22, 20});
  }
  {
    Picture pic(600, 44);
    cairo_t* cr = pic.cr();
    auto bar = [](cairo_t* k) { RoundedRect(k, 5, 5, 590, 34, 17); };
    // The gradient runs from 5 to 39, exactly the bar's top and bottom; a change of its height
    // needs new end points here.
    FillVertical(cr, bar, Lighter(pal::Teal, 0.25), pal::TealDark, 5, 39);
    FillPath(cr, [](cairo_t* k) { RoundedRect(k, 16, 10, 568, 9, 4.5); }, pal::White, 0.45);
    out.Png9(kHall + "Hall_Progress_Fill", pic, {22, 20, 22, 20});
  }
  {
    Picture pic(16, 44);
    FillPath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 5, 4, 6, 36, 3); }, pal::White, 0.95);
    out.Png(kHall + "Hall_Progress_Separator", pic);
  }
  {
    Picture pic(96, 96);
    Raised r{pal::Teal, pal::TealDark, 6, 5, 4, 0.3};
    FillPath(pic.cr(), [](cairo_t* k) { Circle(k, 48, 48, 44); }, pal::White);
    DrawRaisedCircle(pic, 48, 48, 36, r);
    DrawGlyph(pic.cr(), Glyph::Check, 48, 45, 46, pal::White);
    out.Png(kHall + "Hall_Finished_Tick", pic);
  }
}

void Buttons(Output& out) {
  {
    Picture pic(360, 140);
    Raised r{pal::Yellow, pal::YellowDark, 14, 8, 7, 0.4};
    DrawRaisedRoundRect(pic, 12, 10, 336, 116, 50, r);
    out.Png9(kHall + "Hall_Btn_Unlock", pic, {60, 60, 60, 56});
  }
  {
    Picture pic(360, 140);
    // Same size, shape and border as the active button, with only the colouring changed, so
    // swapping the two does not move the button's edges.
    Raised r{pal::Grey, pal::GreyDark, 14, 8, 7, 0.3};
    DrawRaisedRoundRect(pic, 12, 10, 336, 116, 50, r);
    out.Png9(kHall + "Hall_Btn_Unlock_Disabled", pic, {60, 60, 60, 56});
  }
  {
    Picture pic(128, 128);
    Raised r{pal::Lavender, pal::LavenderDark, 9, 6, 5, 0.35};
    DrawRaisedCircle(pic, 64, 62, 52, r);
    DrawGlyph(pic.cr(), Glyph::Gear, 64, 58, 60, pal::White);
    out.Png(kHall + "Hall_Btn_Settings", pic);
  }
}

void GameCards(Output& out) {
  // Each game name goes unchanged into two picture names, so renaming an entry in kGames also
  // renames its pictures.
  for (const char* game : kGames) {
    {
      Picture pic(200, 200);
      DrawGameIcon(pic, game, 0, 0, 200, Bright);
      out.Png(kHall + "Hall_Busy_" + game, pic);
    }
    {
      Picture pic(200, 200);
      // The same icon in the same place as the busy one, differing only in its Muted colouring.
      DrawGameIcon(pic, game, 0, 0, 200, Muted);
      out.Png(kHall + "Hall_Idle_" + game, pic);
    }
  }
  // Where a teaser icon waits on the cover: a dashed slot.
  Picture pic(200, 200);
  cairo_t* cr = pic.cr();
  FillPath(cr, [](cairo_t* k) { RoundedRect(k, 10, 8, 180, 176, 44); }, pal::White, 0.3);
  double dash[] = {18, 12};
  cairo_set_dash(cr, dash, 2, 0);
  StrokePath(cr, [](cairo_t* k) { RoundedRect(k, 12, 10, 176, 172, 42); }, pal::White, 6, 0.9);
  out.Png(kHall + "Hall_ForeShow_Slot", pic);
}

// Six lobby guide views, 720 x 480: pointers only; the lobby draws the explanation text.
void GuideViews(Output& out) {
  // The loop's step becomes the number in the picture name, 0 to 5. Only step 5 reaches the
  // default branch, so a seventh step would repeat that view until it gets a case of its own.
  for (int step = 0; step < 6; ++step) {
    Picture pic(720, 480);
    switch (step) {
      case 0:  // welcome: a hand waving at the card
        DrawHand(pic, 360, 150, 230, -18);
        Sparkle(pic.cr(), 250, 120, 22, pal::Yellow, 1);
        Sparkle(pic.cr(), 480, 90, 16, pal::White, 1);
        break;
      case 1:  // the card below
        DrawArrow(pic, 360, 60, 360, 400, 0, 40, pal::Coral);
        break;
      case 2:  // the progress bar, down to the left
        DrawArrow(pic, 560, 80, 220, 400, -0.2, 36, pal::Yellow);
        break;
      case 3:  // tap hint on the progress bar
        DrawHand(pic, 300, 90, 230, 0);
        break;
      case 4:  // the game cards below
        DrawArrow(pic, 200, 60, 200, 400, 0, 36, pal::Teal);
        DrawArrow(pic, 520, 60, 520, 400, 0, 36, pal::Teal);
        break;
      default:  // tap a game card
        DrawHand(pic, 360, 60, 260, 12);
        Sparkle(pic.cr(), 300, 60, 20, pal::Yellow, 1);
        break;
    }
    out.Png(kHall + "Hall_Guide_View" + std::to_string(step), pic);
  }
}

}  // namespace

void AddHallArt(Jobs& jobs) {
  // The drawing functions already take just an Output&, so they are stored directly without a
  // lambda.
  jobs.push_back({"hall-bg", Background});
  jobs.push_back({"hall-cards", Cards});
  jobs.push_back({"hall-lock", LockAndKey});
  jobs.push_back({"hall-progress", Progress});
  jobs.push_back({"hall-buttons", Buttons});
  jobs.push_back({"hall-games", GameCards});
  jobs.push_back({"hall-guide", GuideViews});
}

}  // namespace assetgen
