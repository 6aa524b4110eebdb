// gfx_demo: draws a test canvas headless (text, emoji, sprites, 9-slice, fill, lines, a tile map) into a PNG.
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/gfx/image_draw.h"
#include "engine/gfx/line.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text_renderer.h"
#include "engine/gfx/texture.h"

using namespace engine;
using namespace engine::gfx;

namespace {

// A shaded ball, like the ball-sort balls.
std::unique_ptr<Texture> MakeBall(int size, Color base) {
  // Four bytes per pixel in R, G, B, A order; the cast to size_t comes first so that the product
  // is not computed in int.
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  const float r = size / 2.f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples the pixel's centre and scales it so that the ball's edge lies at distance 1. With
      // size 128, x = 0 gives (0.5 - 64) / 64, about -0.99.
      const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      const float d = std::sqrt(dx * dx + dy * dy);
      // (1 - d) * r is the distance inside the edge in pixels: half a pixel inside gives 0.5, and
      // anything outside is negative and clamps to 0.
      const float cover = Clamp01((1 - d) * r);  // one pixel of anti-aliased edge
      // A soft highlight that reaches 1 at (-0.35, -0.35), up and left of the centre, and fades
      // with the squared distance from there.
      const float hl = std::exp(-((dx + 0.35f) * (dx + 0.35f) + (dy + 0.35f) * (dy + 0.35f)) * 6);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // The base colour darkens to 70 % at the rim and the highlight adds up to 0.6. The clamp is
      // needed because the sum can pass 1, which would not fit the byte.
      p[0] = static_cast<uint8_t>(255 * Clamp01(base.r * (1 - 0.3f * d) + hl * 0.6f));
      p[1] = static_cast<uint8_t>(255 * Clamp01(base.g * (1 - 0.3f * d) + hl * 0.6f));
      p[2] = static_cast<uint8_t>(255 * Clamp01(base.b * (1 - 0.3f * d) + hl * 0.6f));
      // Coverage goes into alpha alone; the colour bytes are not multiplied by it.
      p[3] = static_cast<uint8_t>(255 * cover);
    }
  }
  return Texture::FromRGBA(size, size, px.data());
}

// A rounded white panel with a darker rim, 9-sliced with 24 px borders.
std::unique_ptr<Texture> MakePanel(int size, float radius) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The nearest point of the inner rectangle that lies `radius` in from each side. Beside a
      // straight edge only one axis differs, so one distance serves both edges and corners. With
      // size 64 and radius 24, pixel (0, 0) is about 33 away and transparent, while (0, 32) is
      // 23.5 away and solid.
      const float cx = std::clamp(x + 0.5f, radius, size - radius), cy = std::clamp(y + 0.5f, radius, size - radius);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float cover = Clamp01(radius - d + 0.5f);
      // The rim is the outer 6 pixels of that distance, so it follows the rounded corners as well.
      const bool rim = d > radius - 6;
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = rim ? 120 : 255;
      p[1] = rim ? 170 : 250;
      p[2] = rim ? 220 : 240;
      p[3] = static_cast<uint8_t>(255 * cover);
    }
  }
  return Texture::FromRGBA(size, size, px.data());
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong command line ends with 2; a renderer that cannot be made or a picture that cannot be
  // written ends with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: gfx_demo OUT.png\n");
    return 2;
  }
  auto renderer = Renderer::CreateHeadless(1080, 1920);
  if (!renderer) return 1;
  TextRenderer text;
  Renderer& r = *renderer;
  r.Clear(Color::RGB8(253, 246, 236));

  // Title and a line of mixed text with emoji.
  text.DrawText(r, "阶段十二 试管玩法", 96, Color::RGB8(90, 80, 120), {0, 80, 1080, 140}, HAlign::Center,
                VAlign::Middle, false);
  text.DrawText(r, "找出不同 😀🎉 翻牌记忆 ❤️ Mindloft", 56, Color::RGB8(230, 110, 90), {0, 240, 1080, 90},
                HAlign::Center, VAlign::Middle, false);

  // A 9-sliced panel with wrapped text inside.
  auto panel = MakePanel(64, 24);
  // The 64 px texture with 24 px borders leaves a 16 px middle to stretch, and the 24 px corner
  // radius fits wholly inside the borders.
  DrawSliced(r, *panel, Affine2D::Translate(90, 380), {900, 300}, {24, 24, 24, 24}, Color::White());
  text.DrawText(r, "七巧拼图：把彩色碎片拖到图形上，点击旋转按钮转 45°。全部放好就过关！", 48,
                Color::RGB8(70, 70, 90), {130, 410, 820, 240}, HAlign::Left, VAlign::Top, true);

  // Rotated and scaled sprites.
  const Color colours[] = {Color::RGB8(255, 120, 120), Color::RGB8(120, 200, 255), Color::RGB8(140, 220, 140),
                           Color::RGB8(255, 210, 90)};
  std::vector<std::unique_ptr<Texture>> balls;
  for (const Color& c : colours) balls.push_back(MakeBall(128, c));
  for (int i = 0; i < 4; ++i) {
    const float angle = 0.4f * static_cast<float>(i);
    // Read from right to left: the ball's centre moves to the origin, is stretched and turned
    // there, then goes to its place. For i = 2 that is x = 660, 1.3 times as wide, turned by 0.8
    // radians.
    const Affine2D m = Affine2D::Translate(200 + 230 * i, 840) * Affine2D::Rotate(angle) *
                       Affine2D::Scale(1 + 0.15f * i, 1) * Affine2D::Translate(-64, -64);
    DrawImage(r, balls[static_cast<size_t>(i)].get(), m, {128, 128}, Color::White());
  }
  // A card half turned about its vertical axis: width scaled by |cos|.
  const float turn = std::fabs(std::cos(1.0f));
  // cos(1) is about 0.54, so the 180 px card shows about 97 px wide. Shifting by half its size
  // first keeps it centred on x = 540.
  const Affine2D card = Affine2D::Translate(540, 1060) * Affine2D::Scale(turn, 1) * Affine2D::Translate(-90, -60);
  DrawSliced(r, *panel, card, {180, 120}, {24, 24, 24, 24}, Color::RGB8(255, 220, 230));

  // A progress bar.
  DrawSliced(r, *panel, Affine2D::Translate(140, 1170), {800, 60}, {24, 24, 24, 24}, Color::RGB8(220, 220, 230));
  // Inset by 12 px on each side of the 800 x 60 trough, hence 776 x 36. The 0.62 matches the label
  // and fills about 481 px.
  DrawFilled(r, nullptr, Affine2D::Translate(152, 1182), {776, 36}, 0.62f, FillOrigin::Left,
             Color::RGB8(120, 200, 140));
  text.DrawText(r, "62%", 36, Color::RGB8(60, 60, 60), {140, 1170, 800, 60}, HAlign::Center, VAlign::Middle, false);

  // A small checker tile map with a thick rounded path over it.
  const float tile = 60, ox = 240, oy = 1290;
  // Ten by eight tiles of 60 px, covering x from 60 to 660 and y from 1290 to 1770; the parity of
  // x + y alternates the two colours.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const Color c = (x + y) % 2 ? Color::RGB8(200, 225, 245) : Color::RGB8(235, 245, 255);
      DrawImage(r, nullptr, Affine2D::Translate(ox + x * tile - 180, oy + y * tile), {tile, tile}, c);
    }
  }
  // The corners sit on tile centres: (330, 1560) is the middle of column 4, row 4, counted from 0.
  // The last point, x = 750, lies past the map's right edge.
  const std::vector<Vec2> path{{90, 1320}, {330, 1320}, {330, 1560}, {570, 1560}, {570, 1410}, {750, 1410}};
  DrawLine(r, path, 36, Color{1.0f, 0.55f, 0.3f, 0.85f}, true);
  const std::vector<Vec2> hint{{120, 1700}, {400, 1650}, {640, 1760}, {960, 1680}};
  DrawLine(r, hint, 14, Color::RGB8(120, 110, 200), false);

  // Clipped content, as in a scroll list viewport.
  r.SetClip({100, 1790, 880, 100});
  // The clip spans x 100 to 980 and y 1790 to 1890. It cuts the first panel's left side, the last
  // one's right side and the bottom of all six, which would reach y = 1940.
  for (int i = 0; i < 6; ++i) {
    DrawSliced(r, *panel, Affine2D::Translate(60 + i * 170, 1800), {150, 140}, {24, 24, 24, 24},
               colours[static_cast<size_t>(i % 4)]);
  }
  r.ClearClip();

  if (!r.SaveScreenshotPNG(argv[1])) return 1;
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
