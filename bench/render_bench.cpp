// Benchmarks of the drawing backend: a full headless frame of sprites, and the offscreen count render.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/gfx/image_draw.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text_renderer.h"
#include "engine/gfx/texture.h"

using namespace engine;
using namespace engine::gfx;

namespace {

// A soft disc, like a ball sprite: opaque middle, translucent rim, transparent corners.
std::unique_ptr<Texture> Disc(int size, uint8_t r, uint8_t g, uint8_t b) {
  // Four bytes a pixel in row order, so pixel (x, y) starts at byte (y * size + x) * 4. The cast
  // to size_t comes first, so the product is not computed in int.
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance of the pixel's centre from the middle, measured in radii: 0 in the middle, 1 on
      // the rim. The added half moves the sample from the pixel's corner to its centre.
      const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f) / (size / 2.f);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = r;
      p[1] = g;
      p[2] = b;
      // (1 - d) * size / 2 is the distance inside the rim in pixels, so alpha falls from 255 to 0
      // over one pixel. With size 96, a pixel 47.5 from the middle gives 0.5 and alpha 127.
      p[3] = static_cast<uint8_t>(255 * Clamp01((1 - d) * size / 2));
    }
  }
  return Texture::FromRGBA(size, size, px.data());
}

// A placement and the index of its texture in the vector from Palette; Scatter cycles the index
// through 0 to 3, so Palette must keep at least four entries.
struct Sprite {
  Affine2D placement;
  int texture;
};

std::vector<Sprite> Scatter(int count, float width, float height, bool rotated, uint32_t seed) {
  // The fixed seed gives the same scene on each run of a build, which keeps timings comparable.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> ux(0, width), uy(0, height), angle(0, 6.28f), scale(0.6f, 1.4f);
  std::vector<Sprite> out;
  for (int i = 0; i < count; ++i) {
    const float s = scale(gen);
    // Read from the right: the 96 px picture is centred on the origin, then scaled, turned and
    // moved, so it turns about its own middle. An upright sprite draws three random numbers and a
    // rotated one four, so the two layouts differ in more than the angle.
    out.push_back({Affine2D::Translate(ux(gen), uy(gen)) * Affine2D::Rotate(rotated ? angle(gen) : 0) *
                       Affine2D::Scale(s, s) * Affine2D::Translate(-48, -48),
                   i % 4});
  }
  return out;
}

std::vector<std::unique_ptr<Texture>> Palette() {
  std::vector<std::unique_ptr<Texture>> t;
  t.push_back(Disc(96, 240, 110, 110));
  t.push_back(Disc(96, 110, 180, 240));
  t.push_back(Disc(96, 130, 210, 130));
  t.push_back(Disc(96, 250, 210, 90));
  return t;
}

// One 1080 x 1920 frame of 500 sprites of about 96 px; arg 1 = rotated, 0 = upright.
void BM_HeadlessFrame500Sprites(benchmark::State& state) {
  // Renderer, textures and placements are made before the loop, which keeps their cost out of the
  // timing.
  auto renderer = Renderer::CreateHeadless(1080, 1920);
  const auto textures = Palette();
  const auto sprites = Scatter(500, 1080, 1920, state.range(0) != 0, 7);
  for (auto _ : state) {
    renderer->Clear({0.99f, 0.96f, 0.93f, 1});
    for (const Sprite& s : sprites) DrawImage(*renderer, textures[s.texture].get(), s.placement, {96, 96}, Color::White());
    renderer->Present();
  }
}
BENCHMARK(BM_HeadlessFrame500Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The counting render: 20 rotated sprites into a 512 x 512 target, read back as RGB.
void BM_Offscreen512Rotated20ReadBack(benchmark::State& state) {
  auto renderer = Renderer::CreateHeadless(1080, 1920);
  const auto textures = Palette();
  const auto sprites = Scatter(20, 512, 512, true, 11);
  RenderTarget target(*renderer, 512, 512);
  size_t black = 0;
  for (auto _ : state) {
    // Drawing goes to the target between push and pop; the pixels are read after the pop.
    renderer->PushTarget(target, {0, 0, 512, 512});
    renderer->Clear({1, 1, 1, 1});
    for (const Sprite& s : sprites) DrawImage(*renderer, textures[s.texture].get(), s.placement, {96, 96}, {0, 0, 0, 1});
    renderer->PopTarget();
    const std::vector<uint8_t> rgb = target.ReadRGB();
    // Adds the first byte of each image so that the result is used; it is not a count of black
    // pixels.
    black += rgb[0];
    benchmark::DoNotOptimize(rgb.data());
  }
  benchmark::DoNotOptimize(black);
}
BENCHMARK(BM_Offscreen512Rotated20ReadBack)->Unit(benchmark::kMicrosecond);

// Forty cached text labels, as a lobby screen draws them each frame.
void BM_CachedText40Labels(benchmark::State& state) {
  auto renderer = Renderer::CreateHeadless(1080, 1920);
  TextRenderer text;
  for (auto _ : state) {
    // Labels stand in four columns 250 apart and ten rows 180 apart. The last, i = 39, is at x
    // 790, y 1660, so its 240 x 60 box still fits the frame.
    for (int i = 0; i < 40; ++i) {
      text.DrawText(*renderer, i % 2 ? "阶段十二" : "试管玩法 😀", 40, {0.3f, 0.3f, 0.4f, 1},
                    {40.f + (i % 4) * 250, 40.f + (i / 4) * 180, 240, 60}, HAlign::Center, VAlign::Middle, false);
    }
  }
}
BENCHMARK(BM_CachedText40Labels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
