// The review sheet: every generated picture scaled into a labelled tile, grouped by folder.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalog.h"

namespace assetgen {

namespace {

// Reads the manifest, keeps the wanted sprite paths, groups them by folder and draws one sheet of
// tiles. It walks the groups once to add up the height and again to draw, and both walks must use
// the same row arithmetic or tiles would run off the sheet. A picture that cannot be read gets a
// note in its tile and the run goes on; a missing manifest or a failed write returns 1.
constexpr int kCell = 170, kThumb = 150, kLabel = 30, kHeader = 44, kPad = 14;

void Label(cairo_t* cr, const std::string& text, double x, double y, double maxW, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  std::string t = text;
  cairo_text_extents_t e;
  cairo_text_extents(cr, t.c_str(), &e);
  // Each round drops four characters and adds two dots, so later rounds remove the old dots and
  // two more letters: "BallStyle10" becomes "BallSty..", then "BallS..".
  while (e.x_advance > maxW && t.size() > 4) {
    t = t.substr(0, t.size() - 4) + "..";
    cairo_text_extents(cr, t.c_str(), &e);
  }
  cairo_move_to(cr, x + (maxW - e.x_advance) / 2, y);
  cairo_show_text(cr, t.c_str());
}

// "Ball2" before "Ball10": digit runs compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      long va = std::stol(a.substr(i, i2 - i)), vb = std::stol(b.substr(j, j2 - j));
      // Equal values such as 07 and 7 decide nothing, and the comparison goes on after both runs.
      if (va != vb) return va < vb;
      i = i2, j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
    }
  }
  // At least one name is used up here, so the one with less left comes first: "Ball" before
  // "Ball2".
  return a.size() - i < b.size() - j;
}

}  // namespace

int WriteContactSheet(const std::string& root, const std::string& out, const std::string& only,
                      int columns) {
  std::ifstream in(root + "/manifest.txt");
  if (!in) {
    std::fprintf(stderr, "assetgen: no manifest in %s\n", root.c_str());
    return 1;
  }
  std::map<std::string, std::vector<std::string>> groups;  // folder -> resource paths
  for (std::string line; std::getline(in, line);) {
    // Searching backwards from position 0 can match only at the start, which makes both of these
    // prefix tests. The first also ensures that the split below finds a slash.
    if (line.rfind("Sprite/", 0) != 0 || line.rfind(only, 0) != 0) continue;
    groups[line.substr(0, line.rfind('/'))].push_back(line);
  }
  for (auto& [folder, paths] : groups) std::sort(paths.begin(), paths.end(), NaturalLess);
  int height = kPad;
  for (const auto& [folder, paths] : groups) {
    // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. columns must be at least 1.
    int rows = (static_cast<int>(paths.size()) + columns - 1) / columns;
    height += kHeader + rows * (kCell + kLabel) + kPad;
  }
  int width = kPad * 2 + columns * kCell;
  Picture sheet(width, std::max(height, 64));
  cairo_t* cr = sheet.cr();
  SetColor(cr, pal::Cream);
  cairo_paint(cr);
  int y = kPad;
  for (const auto& [folder, paths] : groups) {
    SetColor(cr, pal::Ink);
    Label(cr, folder + "  (" + std::to_string(paths.size()) + ")", kPad, y + 30, 400, 22);
    y += kHeader;
    for (size_t i = 0; i < paths.size(); ++i) {
      int cx = kPad + static_cast<int>(i % columns) * kCell;
      int cy = y + static_cast<int>(i / columns) * (kCell + kLabel);
      // A faint checker shows where pictures are transparent.
      for (int ty = 0; ty < kThumb; ty += 15)
        for (int tx = 0; tx < kThumb; tx += 15) {
          bool dark = ((tx + ty) / 15) % 2 == 0;
          SetColor(cr, dark ? Hex(0xEFE6D6) : Hex(0xF8F1E4));
          cairo_rectangle(cr, cx + 10 + tx, cy + 10 + ty, 15, 15);
          cairo_fill(cr);
        }
      std::string file = root + "/" + paths[i] + ".png";
      cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
      // On failure Cairo returns an error surface rather than null, so the destroy below fits both
      // branches.
      if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        // The 1.0 keeps small pictures at their own size. A 300 x 150 picture gets 0.5, becomes
        // 150 x 75 and sits 37.5 pixels down in its thumb square.
        double s = std::min(1.0, std::min(kThumb / iw, kThumb / ih));
        cairo_save(cr);
        cairo_translate(cr, cx + 10 + (kThumb - iw * s) / 2, cy + 10 + (kThumb - ih * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img, 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the picture has
        // become the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
      } else {
        SetColor(cr, pal::CoralDark);
        Label(cr, "unreadable", cx, cy + 80, kCell, 14);
      }
      cairo_surface_destroy(img);
      SetColor(cr, pal::Ink);
      std::string name = paths[i].substr(paths[i].rfind('/') + 1);
      Label(cr, name, cx, cy + kThumb + 28, kCell - 4, 12);
    }
    int rows = (static_cast<int>(paths.size()) + columns - 1) / columns;
    y += rows * (kCell + kLabel) + kPad;
  }
  cairo_surface_flush(sheet.surface());
  if (cairo_surface_write_to_png(sheet.surface(), out.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("assetgen: contact sheet of %d groups written to %s\n",
              static_cast<int>(groups.size()), out.c_str());
  return 0;
}

}  // namespace assetgen
