// The game's own icon, for the desktop menu, the window and the software centre: four of the
// mini-games on one rounded tile, drawn at each size a desktop asks for (small sizes stay crisp).
#include <string>

#include "catalog.h"
#include "game_icons.h"

namespace assetgen {

namespace {

void AppIcon(Output& out, int size) {
  Picture pic(size, size);
  cairo_t* cr = pic.cr();
  const double s = size;
  FillPath(cr, [s](cairo_t* k) { RoundedRect(k, s * 0.04, s * 0.06, s * 0.92, s * 0.92, s * 0.2); }, pal::Shadow,
           pal::ShadowAlpha);
  FillPath(cr, [s](cairo_t* k) { RoundedRect(k, s * 0.04, s * 0.03, s * 0.92, s * 0.92, s * 0.2); }, pal::Cream);
  const char* games[] = {"ShiGuan", "FanPai", "Labyrinth", "Emoji"};
  const double cell = s * 0.42, gap = s * 0.03, x0 = s * 0.5 - cell - gap / 2, y0 = s * 0.485 - cell - gap / 2;
  for (int i = 0; i < 4; ++i)
    DrawGameIcon(pic, games[i], x0 + (i % 2) * (cell + gap), y0 + (i / 2) * (cell + gap), cell, Bright);
  out.Png("Sprite/App/Mindloft_Icon_" + std::to_string(size), pic);
}

}  // namespace

void AddAppArt(Jobs& jobs) {
  jobs.push_back({"app-icon", [](Output& out) {
                    for (int size : kAppIconSizes) AppIcon(out, size);
                  }});
}

}  // namespace assetgen
