// Benchmarks of picture loading (the generated PNG against its QOI twin, to the premultiplied texels
// the headless renderer draws) and of screenshot encoding (a lobby-sized frame).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_files.h"
#include "engine/gfx/png_write.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

using namespace engine::gfx;

namespace {

std::string Asset(const std::string& resPath, const char* ext) {
  return engine::AssetFiles::DefaultRoot() + "/" + resPath + ext;
}

// The lobby's full-screen background and a mid-sized panel.
const char* kPictures[] = {"Sprite/Hall/Hall_BG", "Sprite/UI/UI_WinPanel"};

void LoadToTexels(benchmark::State& state, const char* ext) {
  const std::string file = Asset(kPictures[state.range(0)], ext);
  for (auto _ : state) {
    auto t = Texture::LoadPNG(file);
    if (!t) {
      state.SkipWithError(("missing " + file).c_str());
      return;
    }
    benchmark::DoNotOptimize(t->Premultiplied());
  }
  state.SetLabel(kPictures[state.range(0)]);
}
void BM_LoadPng(benchmark::State& state) { LoadToTexels(state, ".png"); }
void BM_LoadQoi(benchmark::State& state) { LoadToTexels(state, ".qoi"); }
BENCHMARK(BM_LoadPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQoi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening a picture only reads its header; the pixels wait for the first draw.
void BM_OpenWithoutDecoding(benchmark::State& state) {
  const std::string file = Asset(kPictures[0], ".qoi");
  for (auto _ : state) benchmark::DoNotOptimize(Texture::LoadPNG(file));
}
BENCHMARK(BM_OpenWithoutDecoding)->Unit(benchmark::kMicrosecond);

// A 1080 x 1920 frame with the lobby background on it.
struct Frame {
  std::unique_ptr<Renderer> r = Renderer::CreateHeadless(1080, 1920);
  std::unique_ptr<Texture> bg = Texture::LoadFile(Asset(kPictures[0], ".png"));
  Frame() {
    r->Clear({1, 1, 1, 1});
    const engine::Vec2 c[4] = {{0, 0}, {1080, 0}, {1080, 1920}, {0, 1920}};
    if (bg) r->DrawQuad(bg.get(), UVRect::Full(), c, {1, 1, 1, 1});
  }
};

void BM_EncodeScreenshot(benchmark::State& state) {
  Frame f;
  const auto rgba = f.r->ReadPixelsRGBA();
  std::vector<uint32_t> argb(rgba.size() / 4);
  for (size_t i = 0; i < argb.size(); ++i)
    argb[i] = uint32_t{rgba[4 * i + 3]} << 24 | uint32_t{rgba[4 * i]} << 16 | uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
  size_t bytes = 0;
  for (auto _ : state) bytes = EncodePngARGB(argb.data(), 1080, 1920, 1080, static_cast<int>(state.range(0))).size();
  // In the label, not a counter: a counter only some rows carry breaks the CSV report.
  state.SetLabel(std::to_string(bytes / 1024) + " KB");
}
BENCHMARK(BM_EncodeScreenshot)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// What screenshots cost before: SDL_image's PNG writer at zlib's default level, through an RGBA copy.
void BM_EncodeScreenshotDefaultZlib(benchmark::State& state) {
  Frame f;
  const std::string file = (std::filesystem::temp_directory_path() / "mindloft-bench-shot.png").string();
  for (auto _ : state) {
    auto rgba = f.r->ReadPixelsRGBA();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), 1080, 1920, 32, 1080 * 4, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_EncodeScreenshotDefaultZlib)->Unit(benchmark::kMillisecond);

void BM_SaveScreenshot(benchmark::State& state) {
  Frame f;
  const std::string file = (std::filesystem::temp_directory_path() / "mindloft-bench-shot.png").string();
  for (auto _ : state) benchmark::DoNotOptimize(f.r->SaveScreenshotPNG(file));
  std::remove(file.c_str());
}
BENCHMARK(BM_SaveScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
