// Timing of the 2D world: a camera rendered offscreen and read back, and a trigger physics step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/world.h"
#include "engine/world2d/camera.h"
#include "engine/world2d/collider2d.h"
#include "engine/world2d/physics2d.h"
#include "engine/world2d/sprite_renderer.h"

using namespace engine;

namespace {

// A 128 x 128 picture with a soft disc, like a fragment with transparent corners.
SpritePtr MakeSprite() {
  const int n = 128;
  std::vector<uint8_t> rgba(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
      uint8_t* p = &rgba[(y * n + x) * 4];
      p[0] = static_cast<uint8_t>(x * 2);
      p[1] = static_cast<uint8_t>(y * 2);
      p[2] = 120;
      p[3] = dx * dx + dy * dy < (n / 2) * (n / 2) ? 255 : 0;
    }
  auto s = std::make_shared<Sprite>();
  s->texture = std::shared_ptr<gfx::Texture>(gfx::Texture::FromRGBA(n, n, rgba.data()));
  s->size = {static_cast<float>(n), static_cast<float>(n)};
  return s;
}

// 20 sprites, each turned by a multiple of 45 degrees, spread over a camera of half-height 5 (51.2
// pixels per unit); the count walks every second pixel for black, as the jigsaw's completion check
// does. Arguments: textured or solid, sprite side in hundredths of a unit.
void BM_RenderToTexture512_20RotatedSprites(benchmark::State& state) {
  World world;
  auto renderer = gfx::Renderer::CreateHeadless(64, 64);
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {1, 1, 1, 1};
  const bool textured = state.range(0) != 0;
  SpritePtr sprite = textured ? MakeSprite() : std::make_shared<Sprite>(Sprite{nullptr, "", {}, {300, 300}, {}});
  for (int i = 0; i < 20; ++i) {
    auto* go = GameObject::Create("piece");
    go->transform().SetLocalPosition({-4.f + (i % 5) * 2.f, -3.f + (i / 5) * 2.f, 0});
    go->transform().SetLocalEulerAngles({0, 0, 45.f * (i % 8)});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetSize({state.range(1) / 100.f, state.range(1) / 100.f});
    sr->SetColor(i % 2 ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1});
  }
  int64_t black = 0;
  for (auto _ : state) {
    CameraImage img = cam->RenderToTexture(*renderer, 512, 512);
    for (size_t i = 0; i < img.rgb.size(); i += 6)
      if (img.rgb[i] == 0 && img.rgb[i + 1] == 0 && img.rgb[i + 2] == 0) ++black;
    benchmark::DoNotOptimize(black);
  }
  state.SetLabel(textured ? "textured" : "solid");
}
BENCHMARK(BM_RenderToTexture512_20RotatedSprites)
    ->Args({1, 128})
    ->Args({1, 300})
    ->Args({0, 300})
    ->Unit(benchmark::kMicrosecond);

// A jigsaw-sized scene: 7 slots, 7 fragments and a bar, all turned, most overlapping something.
void BM_TriggerStep_15Boxes(benchmark::State& state) {
  World world;
  Physics2D physics(world);
  for (int i = 0; i < 15; ++i) {
    auto* go = GameObject::Create("box");
    go->transform().SetLocalPosition({(i % 7) * 0.8f, (i / 7) * 0.8f, 0});
    go->transform().SetLocalEulerAngles({0, 0, 45.f * i});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->isTrigger = i % 2 == 0;
  }
  for (auto _ : state) physics.Simulate();
}
BENCHMARK(BM_TriggerStep_15Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
