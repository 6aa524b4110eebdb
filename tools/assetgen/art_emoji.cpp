// Find-the-emoji pictures: emoji rendered from the colour emoji font, plus the card and target slot.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "catalog.h"
#include "symbols.h"

namespace assetgen {

namespace {

// Fixed lists: id -> code point, per style. Close neighbours sit side by side so that levels can
// pair a target with a look-alike distractor. Mirrored in docs/art.md.
constexpr char32_t kFaces[kEmojiIds] = {
    0x1F600, 0x1F603, 0x1F604, 0x1F601, 0x1F606, 0x1F605, 0x1F602, 0x1F642,
    0x1F609, 0x1F60A, 0x1F607, 0x1F60D, 0x1F618, 0x1F60B, 0x1F61C, 0x1F92A,
    0x1F60E, 0x1F913, 0x1F973, 0x1F62E, 0x1F634, 0x1F914, 0x1F63A, 0x1F970};
// Used for every style other than 1. An entry's position is its id and ends up in the picture
// name, so reordering the list changes which animal an existing name shows.
constexpr char32_t kAnimals[kEmojiIds] = {
    0x1F436, 0x1F431, 0x1F42D, 0x1F439, 0x1F430, 0x1F98A, 0x1F43B, 0x1F43C,
    0x1F428, 0x1F42F, 0x1F981, 0x1F42E, 0x1F437, 0x1F438, 0x1F435, 0x1F414,
    0x1F427, 0x1F424, 0x1F989, 0x1F419, 0x1F433, 0x1F984, 0x1F41E, 0x1F422};

constexpr int kEmojiSize = 160;
constexpr double kStrike = 109;  // the font's only bitmap strike (136 x 128 px glyphs)

// Returns the path of the font file, or throws if fontconfig offers nothing suitable.
std::string FindEmojiFont() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Color Emoji"));
  // Both substitution steps have to come before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file, family;
  FcChar8* value = nullptr;
  // The returned string belongs to the match, so it is copied into a std::string before the
  // pattern is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
    file = reinterpret_cast<const char*>(value);
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
    family = reinterpret_cast<const char*>(value);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  // fontconfig answers with the closest font it has, even an ordinary text font, so getting a
  // match proves little. The family name is checked to reject such a fallback.
  if (file.empty() || family.find("Emoji") == std::string::npos)
    throw std::runtime_error("colour emoji font (Noto Color Emoji) not found through fontconfig");
  return file;
}

// Opens the font once and uses it for all styles. The FreeType and cairo handles have no
// destructors, so problems inside the loop are noted in a string and thrown only after the handles
// are released.
void RenderEmoji(Output& out) {
  std::string file = FindEmojiFont();
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType init failed");
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    // At this point the library is the only handle to release.
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open " + file);
  }
  // cairo borrows the FreeType face and does not take ownership, so this function still has to
  // close it. FT_LOAD_COLOR asks for the coloured glyphs.
  cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_COLOR);
  std::string error;
  for (int style : kEmojiStyles) {
    const char32_t* list = style == 1 ? kFaces : kAnimals;
    // Testing the error here also stops the styles that follow: their inner loop ends before its
    // first pass.
    for (int id = 0; id < kEmojiIds && error.empty(); ++id) {
      unsigned glyph = FT_Get_Char_Index(face, list[id]);
      // FreeType returns glyph index 0 when the font has no glyph for the code point. A missing
      // 0x1F600 is reported as "U+1F600".
      if (glyph == 0) {
        char code[16];
        std::snprintf(code, sizeof code, "%X", static_cast<unsigned>(list[id]));
        error = std::string("emoji font lacks U+") + code;
        break;
      }
      Picture pic(kEmojiSize, kEmojiSize);
      cairo_t* cr = pic.cr();
      cairo_set_font_face(cr, cface);
      cairo_set_font_size(cr, kStrike);
      cairo_glyph_t g{glyph, 0, 0};
      cairo_text_extents_t e;
      cairo_glyph_extents(cr, &g, 1, &e);
      // Fit the glyph box into the picture with a small margin, centred.
      double scale = (kEmojiSize - 12) / std::max(e.width, e.height);
      // cairo applies these to the glyph in reverse: the box centre moves to the origin, is
      // scaled, then goes to the picture's centre. A 136 x 128 box gets the scale 148 / 136, about
      // 1.09, and becomes 148 x 139, with 6 px free at the left and right.
      cairo_translate(cr, kEmojiSize / 2.0, kEmojiSize / 2.0);
      cairo_scale(cr, scale, scale);
      cairo_translate(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
      cairo_show_glyphs(cr, &g, 1);
      // A cairo context keeps its first error, so one check here covers the calls before it.
      if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(cairo_status(cr));
      out.Png("Sprite/Emoji/Emoji_Style" + std::to_string(style) + "_" + std::to_string(id), pic);
    }
  }
  cairo_font_face_destroy(cface);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!error.empty()) throw std::runtime_error(error);
}

void BoardPieces(Output& out) {
  {
    Picture pic(300, 300);
    Raised r{pal::White, Hex(0xEFE3D0), 10, 10, 7, 0.0};
    DrawRaisedRoundRect(pic, 18, 14, 264, 262, 44, r);
    out.Png9("Sprite/Emoji/Emoji_Card", pic, {60, 64, 60, 56});
  }
  {
    Picture pic(200, 200);
    cairo_t* cr = pic.cr();
    FillPath(cr, [](cairo_t* k) { Circle(k, 100, 100, 86); }, pal::White, 0.85);
    // 20 px on and 12 px off. The circle is about 540 px round, so 16 full repeats fit, and a last
    // dash with a gap of about 8 px closes the ring.
    double dash[] = {20, 12};
    cairo_set_dash(cr, dash, 2, 0);
    StrokePath(cr, [](cairo_t* k) { Circle(k, 100, 100, 86); }, pal::Coral, 6);
    out.Png("Sprite/Emoji/Emoji_TargetSlot", pic);
  }
  {
    Picture pic(960, 240);
    Raised r{Lighter(pal::Yellow, 0.55), Lighter(pal::YellowDark, 0.25), 12, 12, 8, 0.0};
    DrawRaisedRoundRect(pic, 20, 16, 920, 200, 60, r);
    // Ten px inside the bar's face, with the radius cut from 60 to 50 so that the two curves stay
    // parallel.
    StrokePath(pic.cr(), [](cairo_t* k) { RoundedRect(k, 30, 26, 900, 168, 50); }, pal::White, 6, 0.9);
    out.Png9("Sprite/Emoji/Emoji_TargetBar", pic, {80, 80, 80, 70});
  }
  {
    Picture pic(1080, 1920);
    cairo_t* cr = pic.cr();
    FillVertical(cr, [](cairo_t* k) { cairo_rectangle(k, 0, 0, 1080, 1920); }, Lighter(pal::Yellow, 0.75), pal::Cream, 0, 1920);
    for (int row = 0; row < 17; ++row)
      for (int col = 0; col < 10; ++col) {
        // Even rows run from x 0 to 1080, so their outer dots are cut in half by both edges. Odd
        // rows shift by half a step, which puts their last dot, at 1140, outside the picture.
        double x = col * 120 + (row % 2) * 60, y = row * 120;
        FillPath(cr, [&](cairo_t* k) { Circle(k, x, y, 14); }, pal::White, 0.55);
      }
    out.Png("Sprite/Emoji/Emoji_BG", pic);
  }
}

}  // namespace

void AddEmojiArt(Jobs& jobs) {
  // Kept apart from the board pieces, which need no font and can be drawn without one.
  jobs.push_back({"emoji-font", RenderEmoji});
  jobs.push_back({"emoji-board", BoardPieces});
}

}  // namespace assetgen
