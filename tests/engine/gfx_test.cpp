// Tests of the drawing backend: headless and offscreen read-back, pictures, 9-slices, lines, text, asset files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset_files.h"
#include "engine/gfx/affine.h"
#include "engine/gfx/font_files.h"
#include "engine/gfx/image_draw.h"
#include "engine/gfx/line.h"
#include "engine/gfx/png_write.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/picture_file.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/soft_raster.h"
#include "engine/gfx/texel_runs.h"
#include "engine/gfx/text_layout.h"
#include "engine/gfx/text_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"
#include "temp_dir_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <qoi.h>

namespace engine::gfx {
namespace {

using engine_test::TempDir;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

struct RGB {
  int r, g, b;
  bool operator==(const RGB&) const = default;
};

int Count(const std::vector<uint8_t>& rgb, RGB c) {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] == c.r && rgb[i + 1] == c.g && rgb[i + 2] == c.b) ++n;
  }
  return n;
}

int CountNot(const std::vector<uint8_t>& rgb, RGB c) { return static_cast<int>(rgb.size() / 3) - Count(rgb, c); }

RGB At(const std::vector<uint8_t>& rgb, int w, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * w + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Axis-aligned rectangle corners tl, tr, br, bl.
void RectCorners(float x, float y, float w, float h, Vec2 out[4]) {
  out[0] = {x, y};
  out[1] = {x + w, y};
  out[2] = {x + w, y + h};
  out[3] = {x, y + h};
}

// A w x h picture of one colour per quadrant (tl red, tr green, bl blue, br white), drawn texel for texel.
std::unique_ptr<Texture> Quadrants(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      const bool right = x >= w / 2, bottom = y >= h / 2;
      p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
      p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
      p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
      p[3] = 255;
    }
  }
  auto t = Texture::FromRGBA(w, h, px.data());
  t->SetFilter(TextureFilter::Nearest);
  return t;
}

// An offscreen 64 x 64 canvas mapped one unit to one pixel, cleared black.
class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::CreateHeadless(108, 192);
    ASSERT_NE(renderer, nullptr);
    target = std::make_unique<RenderTarget>(*renderer, 64, 64);
    ASSERT_TRUE(target->valid());
    renderer->PushTarget(*target, {0, 0, 64, 64});
    renderer->Clear(kBlack);
  }
  std::vector<uint8_t> Read() { return target->ReadRGB(); }
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<RenderTarget> target;
};

// ---- Affine2D

TEST(Affine2D, ComposesRightToLeftAndInverts) {
  const Affine2D m = Affine2D::TRS({10, 20}, 0.7f, {2, 3});
  const Vec2 p{5, -4};
  const Vec2 expected = Affine2D::Translate(10, 20).Apply(Affine2D::Rotate(0.7f).Apply(Affine2D::Scale(2, 3).Apply(p)));
  EXPECT_NEAR(m.Apply(p).x, expected.x, 1e-4);
  EXPECT_NEAR(m.Apply(p).y, expected.y, 1e-4);
  const auto inv = m.Inverse();
  ASSERT_TRUE(inv.has_value());
  const Vec2 back = inv->Apply(m.Apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.y, p.y, 1e-4);
  EXPECT_FALSE(Affine2D::Scale(0, 1).Inverse().has_value());
}

TEST(Affine2D, PositiveRotationTurnsClockwiseOnAYDownScreen) {
  const Vec2 v = Affine2D::Rotate(std::numbers::pi_v<float> / 2).Apply({1, 0});
  EXPECT_NEAR(v.x, 0, 1e-6);
  EXPECT_NEAR(v.y, 1, 1e-6);  // right -> down
}

// ---- Renderer and targets

TEST_F(Offscreen, AxisAlignedRectCoversExactlyItsPixels) {
  Vec2 c[4];
  RectCorners(5, 7, 10, 20, c);
  renderer->DrawQuad(nullptr, UVRect::Full(), c, kRed);
  const auto px = Read();
  ASSERT_EQ(px.size(), 64u * 64u * 3u);
  EXPECT_EQ(Count(px, {255, 0, 0}), 200);
  EXPECT_EQ(Count(px, {0, 0, 0}), 64 * 64 - 200);
  EXPECT_EQ(At(px, 64, 5, 7), (RGB{255, 0, 0}));
  EXPECT_EQ(At(px, 64, 14, 26), (RGB{255, 0, 0}));
  EXPECT_EQ(At(px, 64, 15, 26), (RGB{0, 0, 0}));
  EXPECT_EQ(At(px, 64, 14, 27), (RGB{0, 0, 0}));
}

TEST_F(Offscreen, ViewRectangleMapsOntoTheWholeTarget) {
  renderer->PopTarget();
  // 128 x 128 units of the caller's space shrink onto 64 x 64 pixels, starting at (100, 100).
  renderer->PushTarget(*target, {100, 100, 128, 128});
  renderer->Clear(kBlack);
  Vec2 c[4];
  RectCorners(100, 100, 20, 40, c);
  renderer->DrawQuad(nullptr, UVRect::Full(), c, kGreen);
  const auto px = Read();
  EXPECT_EQ(Count(px, {0, 255, 0}), 10 * 20);
  EXPECT_EQ(At(px, 64, 0, 0), (RGB{0, 255, 0}));
  EXPECT_FLOAT_EQ(renderer->PixelScale(), 0.5f);
}

TEST_F(Offscreen, RotatedQuadCoversItsArea) {
  const Affine2D m = Affine2D::Translate(32, 32) * Affine2D::Rotate(std::numbers::pi_v<float> / 4) *
                     Affine2D::Translate(-15, -15);
  DrawImage(*renderer, nullptr, m, {30, 30}, kBlue);
  const auto px = Read();
  const int n = Count(px, {0, 0, 255});
  EXPECT_NEAR(n, 900, 900 * 0.03);
  // A diamond now: the corners point up, down, left and right, about 21 px from the centre.
  EXPECT_EQ(At(px, 64, 32, 32 - 19), (RGB{0, 0, 255}));
  EXPECT_EQ(At(px, 64, 32 + 19, 32), (RGB{0, 0, 255}));
  EXPECT_EQ(At(px, 64, 32 + 14, 32 - 14), (RGB{0, 0, 0}));  // the old corner is empty
}

TEST_F(Offscreen, PixelsCountWhenTheirCentreIsInside) {
  struct Case {
    float x, y, w, h;
    int pixels;
    int firstX;  // leftmost covered column
  };
  const Case cases[] = {
      {10.6f, 10.6f, 10, 20, 200, 11},  // centres 11.5 .. 20.5 are inside
      {10.4f, 10.4f, 10, 20, 200, 10},
      {10.5f, 10, 10, 20, 200, 10},     // a centre on the left edge is inside, on the right edge outside
      {10.2f, 10, 0.2f, 20, 0, -1},     // too thin to reach a centre
      {-5, -5, 10, 10, 25, 0},          // partly off the target
      {60, 60, 100, 100, 16, 60},
  };
  for (const Case& c : cases) {
    renderer->Clear(kBlack);
    Vec2 q[4];
    RectCorners(c.x, c.y, c.w, c.h, q);
    renderer->DrawQuad(nullptr, UVRect::Full(), q, kRed);
    const auto px = Read();
    EXPECT_EQ(Count(px, {255, 0, 0}), c.pixels) << c.x;
    if (c.firstX >= 0) {
      const int row = std::max(0, static_cast<int>(c.y) + 1);
      EXPECT_EQ(At(px, 64, c.firstX, row), (RGB{255, 0, 0})) << c.x;
      if (c.firstX > 0) {
        EXPECT_EQ(At(px, 64, c.firstX - 1, row), (RGB{0, 0, 0})) << c.x;
      }
    }
  }
}

TEST_F(Offscreen, MirroredPicturesDrawMirrored) {
  auto tex = Quadrants(2, 2);
  // Scale -1 in x about the quad's own origin: the picture lands to the left of x = 40, red now on the right.
  DrawImage(*renderer, tex.get(), Affine2D::Translate(40, 0) * Affine2D::Scale(-1, 1), {20, 20}, Color::White());
  const auto px = Read();
  EXPECT_EQ(Count(px, {255, 0, 0}), 100);
  EXPECT_EQ(At(px, 64, 39, 0), (RGB{255, 0, 0}));
  EXPECT_EQ(At(px, 64, 20, 0), (RGB{0, 255, 0}));
  EXPECT_EQ(At(px, 64, 20, 19), (RGB{255, 255, 255}));
}

TEST_F(Offscreen, SharedEdgesCoverEveryPixelOnce) {
  // A fan of thin translucent triangles around a centre: any gap or double cover shows as a second level.
  std::vector<Vertex> v;
  const Color half{1, 1, 1, 0.5f};
  for (int i = 0; i < 37; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 37;
    const float b = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / 37;
    v.push_back({{32.3f, 31.7f}, half, {}});
    v.push_back({{32.3f + 25 * std::cos(a), 31.7f + 25 * std::sin(a)}, half, {}});
    v.push_back({{32.3f + 25 * std::cos(b), 31.7f + 25 * std::sin(b)}, half, {}});
  }
  renderer->DrawGeometry(nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  const auto px = Read();
  std::set<int> levels;
  for (size_t i = 0; i < px.size(); i += 3) levels.insert(px[i]);
  EXPECT_EQ(levels, (std::set<int>{0, 128}));
}

TEST_F(Offscreen, ScaledPictureFiltersWithoutDarkFringes) {
  // Clear black texels (0, 0, 0, 0) around a white dot: filtering must not pull their black into the edge.
  std::vector<uint8_t> px(4 * 4 * 4, 0);
  for (int y = 1; y < 3; ++y) {
    for (int x = 1; x < 3; ++x) {
      for (int c = 0; c < 4; ++c) px[(y * 4 + x) * 4 + c] = 255;
    }
  }
  auto tex = Texture::FromRGBA(4, 4, px.data());
  renderer->Clear({1, 1, 1, 1});
  DrawImage(*renderer, tex.get(), Affine2D::Translate(10, 10) * Affine2D::Rotate(0.3f), {40, 40}, Color::White());
  EXPECT_EQ(CountNot(Read(), {255, 255, 255}), 0);
}

TEST_F(Offscreen, TexturedQuadShowsTheUvRectAndTint) {
  auto tex = Quadrants(2, 2);
  Vec2 c[4];
  RectCorners(0, 0, 20, 20, c);
  renderer->DrawQuad(tex.get(), UVRect::Full(), c, Color::White());
  RectCorners(30, 0, 20, 20, c);
  renderer->DrawQuad(tex.get(), {0.5f, 0.5f, 1, 1}, c, {1, 0, 1, 1});  // white quadrant, tinted magenta
  const auto px = Read();
  EXPECT_EQ(Count(px, {255, 0, 0}), 100);
  EXPECT_EQ(Count(px, {0, 255, 0}), 100);
  EXPECT_EQ(Count(px, {0, 0, 255}), 100);
  EXPECT_EQ(Count(px, {255, 255, 255}), 100);
  EXPECT_EQ(Count(px, {255, 0, 255}), 400);
  EXPECT_EQ(At(px, 64, 0, 0), (RGB{255, 0, 0}));
  EXPECT_EQ(At(px, 64, 19, 19), (RGB{255, 255, 255}));
}

TEST_F(Offscreen, TranslucentColourBlendsOver) {
  renderer->Clear({1, 1, 1, 1});
  Vec2 c[4];
  RectCorners(0, 0, 64, 64, c);
  renderer->DrawQuad(nullptr, UVRect::Full(), c, {0, 0, 0, 0.5f});
  const RGB p = At(Read(), 64, 10, 10);
  EXPECT_NEAR(p.r, 127, 2);
  EXPECT_EQ(p.r, p.g);
}

TEST_F(Offscreen, ClipLimitsDrawingUntilCleared) {
  renderer->SetClip({8, 8, 16, 16});
  Vec2 full[4];
  RectCorners(0, 0, 64, 64, full);
  renderer->DrawQuad(nullptr, UVRect::Full(), full, kRed);
  EXPECT_EQ(Count(Read(), {255, 0, 0}), 256);
  renderer->SetClip({100, 100, 0, 0});  // empty: nothing at all
  renderer->DrawQuad(nullptr, UVRect::Full(), full, kGreen);
  EXPECT_EQ(Count(Read(), {0, 255, 0}), 0);
  renderer->ClearClip();
  renderer->DrawQuad(nullptr, UVRect::Full(), full, kBlue);
  EXPECT_EQ(Count(Read(), {0, 0, 255}), 64 * 64);
}

TEST_F(Offscreen, NestedTargetsRestoreTheOuterViewAndClip) {
  renderer->SetClip({0, 0, 32, 64});
  RenderTarget inner(*renderer, 16, 16);
  renderer->PushTarget(inner, {0, 0, 16, 16});
  renderer->Clear(kGreen);
  EXPECT_FALSE(renderer->clip().has_value());
  renderer->PopTarget();
  EXPECT_EQ(renderer->targetDepth(), 1);
  ASSERT_TRUE(renderer->clip().has_value());
  Vec2 full[4];
  RectCorners(0, 0, 64, 64, full);
  renderer->DrawQuad(nullptr, UVRect::Full(), full, kRed);
  EXPECT_EQ(Count(Read(), {255, 0, 0}), 32 * 64);  // the outer clip is back
  EXPECT_EQ(Count(inner.ReadRGB(), {0, 255, 0}), 16 * 16);
  // Reading another target leaves drawing on the current one, clip and all.
  renderer->DrawQuad(nullptr, UVRect::Full(), full, kBlue);
  EXPECT_EQ(Count(Read(), {0, 0, 255}), 32 * 64);
}

TEST_F(Offscreen, ReadRgbaKeepsAlphaOfTheClearColour) {
  renderer->Clear({1, 0, 0, 0});
  const auto px = target->ReadRGBA();
  ASSERT_EQ(px.size(), 64u * 64u * 4u);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[3], 0);
}

TEST(Renderer, HeadlessLetterboxesTheReferenceSpace) {
  // 200 x 192 is wider than 9:16: the 108 x 192 reference picture sits in the middle.
  auto r = Renderer::CreateHeadless(200, 192);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->headless());
  const ScreenRect vp = r->ReferenceViewport();
  EXPECT_FLOAT_EQ(vp.x, 46);
  EXPECT_FLOAT_EQ(vp.w, 108);
  EXPECT_FLOAT_EQ(r->PixelScale(), 0.1f);
  const Vec2 topLeft = r->WindowToReference(46, 0);
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  EXPECT_NEAR(topLeft.y, 0, 1e-3);
  const Vec2 centre = r->WindowToReference(100, 96);
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  r->Clear(kBlack);
  Vec2 c[4];
  RectCorners(0, 0, 540, 960, c);  // the top-left quarter of the reference space
  r->DrawQuad(nullptr, UVRect::Full(), c, kRed);
  const auto rgba = r->ReadPixelsRGBA();
  ASSERT_EQ(rgba.size(), 200u * 192u * 4u);
  int red = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) red += rgba[i] == 255 && rgba[i + 1] == 0;
  EXPECT_EQ(red, 54 * 96);
  EXPECT_EQ(rgba[(10 * 200 + 46) * 4], 255);
  EXPECT_EQ(rgba[(10 * 200 + 45) * 4], 0);
}

TEST(Renderer, ScreenshotPngRoundTrip) {
  TempDir dir;
  auto r = Renderer::CreateHeadless(54, 96);
  ASSERT_NE(r, nullptr);
  r->Clear({0.2f, 0.4f, 0.6f, 1});
  const Affine2D m = Affine2D::Translate(540, 960) * Affine2D::Rotate(0.3f) * Affine2D::Translate(-200, -200);
  DrawImage(*r, nullptr, m, {400, 400}, {1, 0.5f, 0, 1});
  const auto pixels = r->ReadPixelsRGBA();
  const std::string file = dir.File("shot.png");
  ASSERT_TRUE(r->SaveScreenshotPNG(file));
  auto back = Texture::LoadPNG(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 54);
  EXPECT_EQ(back->height(), 96);
  EXPECT_EQ(back->RGBA(), pixels);
}

TEST(Renderer, ScreenshotKeepsAlphaAndReadsPushedTargets) {
  TempDir dir;
  auto r = Renderer::CreateHeadless(40, 30);
  r->Clear({0, 0, 0, 0});
  Vec2 c[4];
  RectCorners(100, 200, 500, 900, c);
  r->DrawQuad(nullptr, UVRect::Full(), c, {0.9f, 0.3f, 0.1f, 0.5f});
  const auto screen = r->ReadPixelsRGBA();
  ASSERT_TRUE(r->SaveScreenshotPNG(dir.File("screen.png")));
  EXPECT_EQ(Texture::LoadPNG(dir.File("screen.png"))->RGBA(), screen);
  // A pushed target is narrower than the screen: its rows must not be read with the screen's pitch.
  RenderTarget t(*r, 7, 5);
  r->PushTarget(t, {0, 0, 7, 5});
  r->Clear({0, 0, 1, 1});
  RectCorners(0, 0, 3, 5, c);
  r->DrawQuad(nullptr, UVRect::Full(), c, {1, 1, 0, 1});
  const auto target = r->ReadPixelsRGBA();
  ASSERT_TRUE(r->SaveScreenshotPNG(dir.File("target.png")));
  r->PopTarget();
  auto back = Texture::LoadPNG(dir.File("target.png"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 7);
  EXPECT_EQ(back->RGBA(), target);
}

// A draw large enough to be cut into bands of rows gives the pixels of the same draw made in narrow
// strips, each too small to be cut: no row is lost, doubled or drawn out of order at a seam.
TEST(Renderer, LargeDrawsMatchTheSameDrawInStrips) {
  std::vector<uint8_t> rgba(64 * 48 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + (i >> 7) * 11);
  auto tex = Texture::FromRGBA(64, 48, rgba.data());
  ASSERT_NE(tex, nullptr);
  auto scene = [&](Renderer& r) {
    r.Clear({0.1f, 0.2f, 0.3f, 1});
    const Affine2D m = Affine2D::Translate(540, 960) * Affine2D::Rotate(0.4f) * Affine2D::Translate(-700, -900);
    DrawImage(r, tex.get(), m, {1400, 1800}, {1, 1, 1, 1});
    DrawImage(r, tex.get(), Affine2D::Translate(-30, 11.5f), {1130, 1950}, {0.9f, 0.6f, 1, 0.55f});
    DrawImage(r, nullptr, Affine2D::Translate(100.25f, 300.75f), {800, 1000}, {1, 0.5f, 0, 0.3f});
  };
  auto whole = Renderer::CreateHeadless(1080, 1920);
  scene(*whole);
  auto strips = Renderer::CreateHeadless(1080, 1920);
  strips->Clear({0.1f, 0.2f, 0.3f, 1});
  for (int y = 0; y < 1920; y += 61) {
    strips->SetClip({0, static_cast<float>(y), 1080, 61});
    const Affine2D m = Affine2D::Translate(540, 960) * Affine2D::Rotate(0.4f) * Affine2D::Translate(-700, -900);
    DrawImage(*strips, tex.get(), m, {1400, 1800}, {1, 1, 1, 1});
    DrawImage(*strips, tex.get(), Affine2D::Translate(-30, 11.5f), {1130, 1950}, {0.9f, 0.6f, 1, 0.55f});
    DrawImage(*strips, nullptr, Affine2D::Translate(100.25f, 300.75f), {800, 1000}, {1, 0.5f, 0, 0.3f});
  }
  strips->ClearClip();
  const auto a = whole->ReadPixelsRGBA(), b = strips->ReadPixelsRGBA();
  ASSERT_EQ(a.size(), b.size());
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); i += 4) differ += std::memcmp(&a[i], &b[i], 4) != 0;
  EXPECT_EQ(differ, 0u);
}

// Frames big enough to be deflated in bands, and a band's worth of odd widths and heights: every
// pixel comes back from an ordinary PNG reader, the seams between bands included.
TEST(PngWriter, EveryPixelComesBackWhateverTheBands) {
  TempDir dir;
  struct Case {
    int w, h, pitch;
  };
  for (const Case c : {Case{1, 1, 1}, Case{37, 5, 40}, Case{1080, 1920, 1080}, Case{1201, 997, 1210}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::vector<uint32_t> argb(static_cast<size_t>(c.pitch) * c.h);
    uint32_t seed = 12345;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.pitch; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // Flat runs, gradients and noise, as screens have them; alpha of every kind.
        const uint32_t v = (y / 7 % 3 == 0) ? 0xFF336699u : (y % 5 == 0) ? seed : 0x80000000u | (x * 3 + y) * 0x010203u;
        argb[static_cast<size_t>(y) * c.pitch + x] = v;
      }
    const auto png = engine::gfx::EncodePngARGB(argb.data(), c.w, c.h, c.pitch);
    ASSERT_FALSE(png.empty());
    const std::string file = dir.File("p.png");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    auto back = Texture::LoadPNG(file);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width(), c.w);
    ASSERT_EQ(back->height(), c.h);
    const auto rgba = back->RGBA();
    size_t wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint32_t p = argb[static_cast<size_t>(y) * c.pitch + x];
        const uint8_t* q = &rgba[(static_cast<size_t>(y) * c.w + x) * 4];
        wrong += q[0] != uint8_t(p >> 16) || q[1] != uint8_t(p >> 8) || q[2] != uint8_t(p) || q[3] != uint8_t(p >> 24);
      }
    EXPECT_EQ(wrong, 0u);
  }
  EXPECT_TRUE(engine::gfx::EncodePngARGB(nullptr, 4, 4, 4).empty());
}

// The bytes a caller writes itself (the automation driver) hold the same picture as a saved file.
TEST(Renderer, EncodedScreenshotHoldsTheFrameAndPushedTargets) {
  TempDir dir;
  auto r = Renderer::CreateHeadless(40, 30);
  r->Clear({0, 0, 0, 0});
  Vec2 c[4];
  RectCorners(100, 200, 500, 900, c);
  r->DrawQuad(nullptr, UVRect::Full(), c, {0.9f, 0.3f, 0.1f, 0.5f});
  auto decode = [&](const std::string& bytes, const std::string& name) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return Texture::LoadPNG(dir.File(name));
  };
  const auto screen = r->ReadPixelsRGBA();
  auto back = decode(r->EncodeScreenshotPNG(), "screen.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 40);
  EXPECT_EQ(back->RGBA(), screen);
  RenderTarget t(*r, 7, 5);
  r->PushTarget(t, {0, 0, 7, 5});
  r->Clear({0, 0, 1, 1});
  RectCorners(0, 0, 3, 5, c);
  r->DrawQuad(nullptr, UVRect::Full(), c, {1, 1, 0, 1});
  const auto target = r->ReadPixelsRGBA();
  back = decode(r->EncodeScreenshotPNG(), "target.png");
  r->PopTarget();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 7);
  EXPECT_EQ(back->height(), 5);
  EXPECT_EQ(back->RGBA(), target);
}

TEST(Renderer, SavingToAnUnwritablePathFails) {
  auto r = Renderer::CreateHeadless(8, 8);
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_FALSE(r->SaveScreenshotPNG("no-such-folder/x/shot.png"));
  Log::SetEcho(true);
  EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
}

// ---- Textures

TEST(Texture, AlphaAtReadsTheCpuCopy) {
  const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 0, 0, 0,  // row 0: opaque, clear
                                 0, 0, 0, 128, 9, 9, 9, 51};  // row 1: half, a fifth
  auto t = Texture::FromRGBA(2, 2, px);
  ASSERT_NE(t, nullptr);
  struct Case {
    int x, y;
    float alpha;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{0, 1, 128 / 255.f}, Case{1, 1, 0.2f}, Case{-1, 0, 0},
                        Case{2, 0, 0}, Case{0, 2, 0}}) {
    EXPECT_NEAR(t->AlphaAt(c.x, c.y), c.alpha, 1e-6) << c.x << "," << c.y;
  }
  EXPECT_NEAR(t->AlphaAtUV(0.25f, 0.25f), 1, 1e-6);
  EXPECT_NEAR(t->AlphaAtUV(0.75f, 0.25f), 0, 1e-6);
  EXPECT_NEAR(t->AlphaAtUV(1.0f, 1.0f), 0.2f, 1e-6);
  EXPECT_EQ(t->AlphaAtUV(1.5f, 0.5f), 0);
  EXPECT_EQ(t->RGBA(), std::vector<uint8_t>(px, px + sizeof px));
}

TEST(Texture, LivesIndependentlyOfRenderers) {
  auto tex = Quadrants(4, 4);  // made before any renderer
  for (int round = 0; round < 2; ++round) {
    auto r = Renderer::CreateHeadless(108, 192);
    RenderTarget t(*r, 8, 8);
    r->PushTarget(t, {0, 0, 8, 8});
    Vec2 c[4];
    RectCorners(0, 0, 8, 8, c);
    r->DrawQuad(tex.get(), UVRect::Full(), c, Color::White());
    EXPECT_EQ(Count(t.ReadRGB(), {255, 0, 0}), 16) << round;
    r->PopTarget();
  }  // each renderer dies while the texture holds an upload to it
  auto keep = Renderer::CreateHeadless(10, 10);
  RenderTarget orphan(*keep, 4, 4);
  keep.reset();
  EXPECT_FALSE(orphan.valid());
  EXPECT_TRUE(orphan.ReadRGB().empty());
}

// A small picture with every kind of alpha, written as PNG and as its QOI twin.
std::vector<uint8_t> WritePictureFiles(const std::string& png, const std::string& qoi) {
  const uint8_t px[3 * 2 * 4] = {255, 0, 0, 255, 0, 0, 0, 0, 10, 200, 30, 128,  //
                                 0, 0, 255, 255, 9, 9, 9, 51, 250, 250, 250, 1};
  const qoi_desc desc{3, 2, 4, QOI_SRGB};
  int size = 0;
  void* bytes = qoi_encode(px, &desc, &size);
  std::ofstream(qoi, std::ios::binary).write(static_cast<const char*>(bytes), size);
  std::free(bytes);
  // The PNG: the same pixels through an SDL surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
  IMG_SavePNG(s, png.c_str());
  SDL_FreeSurface(s);
  return std::vector<uint8_t>(px, px + sizeof px);
}

TEST(Texture, FilePicturesDecodeOnFirstUseAndPreferTheQoiTwin) {
  TempDir dir;
  const std::string png = dir.File("pic.png"), qoi = dir.File("pic.qoi");
  const auto px = WritePictureFiles(png, qoi);
  for (const std::string& path : {png, qoi}) {
    auto t = Texture::LoadPNG(path);
    ASSERT_NE(t, nullptr) << path;
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->decoded()) << path;
    EXPECT_EQ(t->RGBA(), px) << path;
    EXPECT_TRUE(t->decoded());
  }
  // The twin is taken over the PNG: a twin with other pixels shows through.
  auto viaPng = Texture::LoadFile(png);
  EXPECT_EQ(viaPng->RGBA(), px);
  std::filesystem::remove(qoi);
  std::filesystem::copy_file(png, dir.File("other.png"));
  const uint8_t blue[4] = {0, 0, 255, 255};
  const qoi_desc one{1, 1, 4, QOI_SRGB};
  int size = 0;
  void* bytes = qoi_encode(blue, &one, &size);
  std::ofstream(dir.File("other.qoi"), std::ios::binary).write(static_cast<const char*>(bytes), size);
  std::free(bytes);
  auto twin = Texture::LoadFile(dir.File("other.png"));
  EXPECT_EQ(twin->width(), 1);
  EXPECT_EQ(twin->RGBA(), std::vector<uint8_t>(blue, blue + 4));
}

TEST(Texture, HeadlessDrawingKeepsOneCopyAndStillAnswersAlpha) {
  TempDir dir;
  const std::string png = dir.File("pic.png"), qoi = dir.File("pic.qoi");
  const auto px = WritePictureFiles(png, qoi);
  auto t = Texture::LoadFile(png);
  const uint32_t* pm = t->Premultiplied();
  ASSERT_NE(pm, nullptr);
  // Texel (2, 0): straight (10, 200, 30, 128) premultiplied, one texel of border on every side.
  const uint32_t p = pm[1 * 5 + 3];
  EXPECT_EQ(p >> 24, 128u);
  EXPECT_EQ((p >> 8) & 0xFF, (200u * 128 + 128 + ((200u * 128 + 128) >> 8)) >> 8);
  EXPECT_NEAR(t->AlphaAt(2, 0), 128 / 255.f, 1e-6);
  EXPECT_NEAR(t->AlphaAt(1, 1), 51 / 255.f, 1e-6);
  EXPECT_EQ(t->RGBA(), px);  // decoded again from the file when asked for
  // The QOI twin goes straight to texels; they match the PNG's, border included.
  auto fromPng = Texture::LoadPNG(png), fromQoi = Texture::LoadPNG(qoi);
  const uint32_t* a = fromPng->Premultiplied();
  const uint32_t* b = fromQoi->Premultiplied();
  EXPECT_EQ(std::vector<uint32_t>(a, a + 5 * 4), std::vector<uint32_t>(b, b + 5 * 4));
}

TEST(Texture, PicturesDecodedTogetherHoldTheirOwnTexels) {
  TempDir dir;
  const std::string png = dir.File("pic.png"), qoi = dir.File("pic.qoi");
  WritePictureFiles(png, qoi);
  // Several QOI pictures of different sizes, one listed twice, a PNG, and a QOI file broken after
  // its header: only the good QOI ones are decoded here, each to what it decodes to alone.
  std::vector<std::unique_ptr<Texture>> qois;
  for (int i = 0; i < 6; ++i) {
    const int w = 3 + i * 17, h = 2 + i * 5;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t k = 0; k < px.size(); ++k) px[k] = static_cast<uint8_t>(k * (7 + i) + i);
    const qoi_desc desc{static_cast<unsigned>(w), static_cast<unsigned>(h), 4, QOI_SRGB};
    int size = 0;
    void* bytes = qoi_encode(px.data(), &desc, &size);
    const std::string file = dir.File("q" + std::to_string(i) + ".qoi");
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), size);
    std::free(bytes);
    qois.push_back(Texture::LoadPNG(file));
    ASSERT_NE(qois.back(), nullptr);
  }
  {
    std::ifstream in(dir.File("q5.qoi"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.File("broken.qoi"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  auto broken = Texture::LoadPNG(dir.File("broken.qoi"));
  auto fromPng = Texture::LoadPNG(png);
  ASSERT_NE(broken, nullptr);
  ASSERT_NE(fromPng, nullptr);
  std::vector<const Texture*> list;
  for (auto& t : qois) list.push_back(t.get());
  list.push_back(qois[2].get());
  list.push_back(broken.get());
  list.push_back(fromPng.get());
  list.push_back(nullptr);
  Texture::DecodeTogether(list);
  for (size_t i = 0; i < qois.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(qois[i]->decoded());
    auto alone = Texture::LoadPNG(dir.File("q" + std::to_string(i) + ".qoi"));
    const size_t n = static_cast<size_t>(alone->width() + 2) * (alone->height() + 2);
    const uint32_t* a = alone->Premultiplied();
    const uint32_t* b = qois[i]->Premultiplied();
    EXPECT_EQ(std::vector<uint32_t>(a, a + n), std::vector<uint32_t>(b, b + n));
  }
  EXPECT_FALSE(broken->decoded());
  EXPECT_FALSE(fromPng->decoded());
}

// ---- pictures kept as runs

// Straight RGBA art as the asset generator draws it: a vertical gradient of flat rows, rounded blobs with
// translucent rims, `noisy` rows of speckle that no run can hold.
std::vector<uint8_t> FlatArt(int w, int h, int noisyRows) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  uint32_t seed = 99;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      const int dx = x - w / 3, dy = y - h / 2, d2 = dx * dx + dy * dy, r = std::min(w, h) / 4;
      seed = seed * 1664525u + 1013904223u;
      if (y < noisyRows) {
        p[0] = uint8_t(seed >> 24), p[1] = uint8_t(seed >> 16), p[2] = uint8_t(seed >> 8), p[3] = uint8_t(seed);
      } else if (d2 < r * r) {
        p[0] = 250, p[1] = 120, p[2] = 90, p[3] = d2 > (r - 3) * (r - 3) ? 100 : 255;
      } else if (x > w - 20) {
        p[0] = p[1] = p[2] = p[3] = 0;  // a transparent margin
      } else {
        p[0] = uint8_t(100 + y * 100 / h), p[1] = 180, p[2] = uint8_t(230 - y * 60 / h), p[3] = 255;
      }
    }
  return px;
}

std::string WriteQoi(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba) {
  const qoi_desc desc{static_cast<unsigned>(w), static_cast<unsigned>(h), 4, QOI_SRGB};
  int size = 0;
  void* bytes = qoi_encode(rgba.data(), &desc, &size);
  std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), size);
  std::free(bytes);
  return file;
}

TEST(TexelRuns, ExpandsToTheBorderedTexelsItWasGiven) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint32_t> texels;
  };
  std::vector<Case> cases;
  cases.push_back({"one texel", 1, 1, {0x80402010u}});
  cases.push_back({"one column", 1, 4, {1, 1, 2, 3}});
  cases.push_back({"equal rows", 3, 3, {5, 5, 6, 5, 5, 6, 5, 5, 6}});
  cases.push_back({"a row of singles then a flat row", 4, 2, {1, 2, 3, 4, 9, 9, 9, 9}});
  {
    std::vector<uint32_t> noise(37 * 23);
    uint32_t seed = 7;
    for (auto& t : noise) t = (seed = seed * 1664525u + 1013904223u) % 3;  // short runs of all lengths
    cases.push_back({"noise", 37, 23, noise});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TexelRuns runs(c.w, c.h);
    for (int y = 0; y < c.h; ++y) runs.AddRow(&c.texels[static_cast<size_t>(y) * c.w]);
    ASSERT_EQ(runs.rows(), c.h);
    const int stride = c.w + 2;
    std::vector<uint32_t> want(static_cast<size_t>(stride) * (c.h + 2));
    for (int b = 0; b < c.h + 2; ++b)
      for (int a = 0; a < stride; ++a)
        want[static_cast<size_t>(b) * stride + a] =
            c.texels[static_cast<size_t>(std::clamp(b - 1, 0, c.h - 1)) * c.w + std::clamp(a - 1, 0, c.w - 1)];
    std::vector<uint32_t> all(want.size(), 0xDEADBEEFu);
    runs.Expand(0, c.h + 1, all.data());
    EXPECT_EQ(all, want);
    // Any stretch of rows on its own, the border rows included.
    for (int first = 0; first < c.h + 2; ++first) {
      const int last = std::min(c.h + 1, first + 2);
      std::vector<uint32_t> some(static_cast<size_t>(stride) * (last - first + 1));
      runs.Expand(first, last, some.data());
      EXPECT_TRUE(std::equal(some.begin(), some.end(), want.begin() + static_cast<ptrdiff_t>(first) * stride)) << first;
    }
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(runs.At(x, y), c.texels[static_cast<size_t>(y) * c.w + x]) << x << "," << y;
  }
  // Equal rows share their runs; a flat row is one run.
  TexelRuns flat(300, 200);
  const std::vector<uint32_t> row(300, 0xFF112233u);
  for (int y = 0; y < 200; ++y) flat.AddRow(row.data());
  EXPECT_EQ(flat.runs(), 1u);
}

TEST(Texture, LargeFlatPicturesAreKeptAsRunsWithTheSameTexels) {
  TempDir dir;
  // Noise after the runs have paid for half the picture: the rows so far move to the whole buffer.
  auto flatThenNoise = [] {
    auto rgba = FlatArt(300, 300, 0);
    const auto noisy = FlatArt(300, 300, 300);
    std::copy(noisy.begin() + static_cast<ptrdiff_t>(rgba.size() / 2), noisy.end(),
              rgba.begin() + static_cast<ptrdiff_t>(rgba.size() / 2));
    return rgba;
  };
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint8_t> rgba;
    bool runs;
  };
  const Case cases[] = {{"large and flat", 640, 400, FlatArt(640, 400, 0), true},
                        {"large but noisy", 640, 400, FlatArt(640, 400, 200), false},
                        {"flat but small", 120, 120, FlatArt(120, 120, 0), false},
                        {"flat, then noise", 300, 300, flatThenNoise(), false}};
  static_assert(120 * 120 < kRunsFromTexels && 300 * 300 >= kRunsFromTexels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = WriteQoi(dir.File("art.qoi"), c.w, c.h, c.rgba);
    std::vector<uint32_t> want;
    ASSERT_TRUE(DecodeQoiPremultiplied(file, c.w, c.h, want));
    auto t = Texture::LoadPNG(file);
    ASSERT_NE(t, nullptr);
    const SoftTexture soft = t->Soft();
    EXPECT_EQ(soft.runs != nullptr, c.runs);
    EXPECT_EQ(soft.premultiplied == nullptr, c.runs);
    if (soft.runs) {
      EXPECT_LT(soft.runs->Bytes() * 4, want.size() * sizeof(uint32_t));
    }
    if (soft.premultiplied) {
      EXPECT_TRUE(std::equal(want.begin(), want.end(), soft.premultiplied));
    }
    // Hit tests read the runs.
    for (const auto& [x, y] : {std::pair{0, 0}, {c.w / 3, c.h / 2}, {c.w - 1, c.h - 1}, {c.w / 3 + c.h / 4 - 1, c.h / 2}})
      EXPECT_FLOAT_EQ(t->AlphaAt(x, y), float(want[static_cast<size_t>(y + 1) * (c.w + 2) + x + 1] >> 24) / 255.f);
    const uint32_t* all = t->Premultiplied();
    EXPECT_TRUE(std::equal(want.begin(), want.end(), all));
    // Decoded side by side, the same choice.
    auto together = Texture::LoadPNG(file), other = Texture::LoadPNG(file);
    Texture::DecodeTogether({together.get(), other.get()});
    EXPECT_TRUE(together->decoded());
    EXPECT_EQ(together->Soft().runs != nullptr, c.runs);
  }
  // A file broken after its header stays undecoded, as before.
  const std::string file = WriteQoi(dir.File("broken.qoi"), 640, 400, FlatArt(640, 400, 0));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  std::vector<uint32_t> full;
  std::unique_ptr<TexelRuns> runs;
  EXPECT_FALSE(DecodeQoiTexels(file, 640, 400, full, runs));
  EXPECT_TRUE(full.empty());
  EXPECT_EQ(runs, nullptr);
}

// A picture kept as runs draws exactly as its whole texel buffer does, however it is placed: one to one,
// scaled, turned, mirrored, clipped to a band, tinted, sampled far outside itself, nearest or filtered.
TEST(SoftRaster, PicturesKeptAsRunsDrawLikeTheirWholeTexels) {
  const int w = 640, h = 400;
  TexelRuns runs(w, h);
  std::vector<uint32_t> full((w + 2) * (h + 2));
  {
    const auto rgba = FlatArt(w, h, 0);
    std::vector<uint32_t> row(w);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        const uint32_t a = p[3];
        auto m = [a](uint32_t c) { const uint32_t t = c * a + 128; return (t + (t >> 8)) >> 8; };
        row[x] = a << 24 | m(p[0]) << 16 | m(p[1]) << 8 | m(p[2]);
      }
      runs.AddRow(row.data());
    }
    runs.Expand(0, h + 1, full.data());
  }
  struct Case {
    const char* name;
    float angle, sx, sy, tx, ty;  // picture corners (0..1 in u, v) placed by scale, turn and move
    float u0, v0, u1, v1;
    SoftClip clip;
    uint8_t tint;
    bool linear;
  };
  const SoftClip screen{0, 0, 1080, 1920};
  const Case cases[] = {
      {"one to one", 0, 640, 400, 100, 300, 0, 0, 1, 1, screen, 255, true},
      {"full screen stretch", 0, 1080, 1920, 0, 0, 0, 0, 1, 1, screen, 255, true},
      {"turned", 0.4f, 900, 700, 540, 500, 0, 0, 1, 1, screen, 255, true},
      {"turned a half turn, nearest", 3.14159f, 700, 1300, 900, 1600, 0, 0, 1, 1, screen, 255, false},
      {"mirrored", 0, -800, 900, 900, 100, 0, 0, 1, 1, screen, 255, true},
      {"clipped to a band", 0.1f, 1000, 1800, 40, 60, 0, 0, 1, 1, SoftClip{0, 700, 1080, 733}, 255, true},
      {"tinted and translucent", 0, 1080, 1000, 0, 400, 0, 0, 1, 1, screen, 120, true},
      {"a strip of the picture", 0, 1080, 1200, 0, 0, 0.2f, 0.45f, 0.8f, 0.55f, screen, 255, true},
      {"far outside the picture", 0, 1080, 1920, 0, 0, -2, -3, 3, 4, screen, 255, true},
      {"only its last rows", 0, 1080, 600, 0, 1300, 0, 0.97f, 1, 1, screen, 255, false},
      // Upright and scaled, filtered: straight from the runs, a stretch of pixels at a time.
      {"halved", 0, 320, 200, 101, 57, 0, 0, 1, 1, screen, 255, true},
      {"a little smaller, off by a fraction", 0, 611.3f, 377.7f, 33.4f, 1500.2f, 0, 0, 1, 1, screen, 255, true},
      {"enlarged a little", 0, 700, 450, 300, 100, 0, 0, 1, 1, screen, 255, true},
      {"a few pixels wide", 0, 5, 900, 500, 100, 0, 0, 1, 1, screen, 255, true},
      {"halved, faded", 0, 320, 200, 700, 1600, 0, 0, 1, 1, screen, 70, true},
      {"halved, past its left and top edges", 0, 400, 300, 100, 100, -0.25f, -0.2f, 1, 1, screen, 255, true},
      {"upright, cut to odd columns", 0, 900, 700, 50, 50, 0, 0, 1, 1, SoftClip{333, 100, 777, 600}, 255, true},
      // At its own size, upright: straight from the runs, exactly as the triangles' row copy.
      {"one to one, translucent tint", 0, 640, 400, 300, 1000, 0, 0, 1, 1, screen, 90, true},
      {"one to one, nearest, clipped", 0, 640, 400, 300, 1000, 0, 0, 1, 1, SoftClip{350, 1010, 700, 1391}, 255, false},
      {"one to one, half off the screen", 0, 640, 400, -320, 1700, 0, 0, 1, 1, screen, 255, true},
      {"one to one, a part of the picture", 0, 320, 100, 17, 33, 0.25f, 0.5f, 0.75f, 0.75f, screen, 255, true},
      {"half a pixel off its own size", 0, 640, 400, 300.5f, 1000, 0, 0, 1, 1, screen, 255, true},
      {"its own size, reaching past its edge", 0, 640, 400, 300, 1000, 0.5f, 0, 1.5f, 1, screen, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float cs = std::cos(c.angle), sn = std::sin(c.angle);
    auto place = [&](float a, float b) {
      const float x = (a - 0.5f) * c.sx, y = (b - 0.5f) * c.sy;
      return std::pair{x * cs - y * sn + c.tx + c.sx / 2, x * sn + y * cs + c.ty + c.sy / 2};
    };
    SoftVertex v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const auto [x, y] = place(corner[i][0], corner[i][1]);
      v[i] = {x, y, c.u0 + (c.u1 - c.u0) * corner[i][0], c.v0 + (c.v1 - c.v0) * corner[i][1], 255, c.tint, 255, c.tint};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    std::vector<uint32_t> a(1080 * 1920, 0xFF203040u);
    const SoftTexture whole{full.data(), w, h, c.linear};
    const SoftTexture asRuns{nullptr, w, h, c.linear, &runs};
    DrawSoftTriangles({a.data(), 1080, 1920, 1080}, c.clip, &whole, v, 4, idx, 6);
    // Drawn again and again the same way: the first time from the rows it reaches, then from the whole
    // expansion kept for it (or straight from the runs when one to one).
    runs.DropKeptExpansion();
    for (int again = 0; again < 3; ++again) {
      SCOPED_TRACE(again);
      std::vector<uint32_t> b(1080 * 1920, 0xFF203040u);
      DrawSoftTriangles({b.data(), 1080, 1920, 1080}, c.clip, &asRuns, v, 4, idx, 6);
      size_t differ = 0, drawn = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i];
        drawn += a[i] != 0xFF203040u;
      }
      EXPECT_EQ(differ, 0u);
      EXPECT_GT(drawn, 1000u);  // the case draws something
    }
  }
}

// A picture kept as runs and drawn turned keeps its whole expansion from its second such draw on, and
// gives it back when it dies, when it is drawn at its own size again, when it stops being drawn (other
// pictures drawn meanwhile), and never takes more than the room kept for all.
TEST(SoftRaster, APictureKeptAsRunsKeepsItsExpansionOnlyWhileDrawnTurned) {
  auto make = [](int w, int h) {
    auto runs = std::make_unique<TexelRuns>(w, h);
    std::vector<uint32_t> row(w);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) row[x] = x < w / 2 ? 0xFF102030u : 0x80402010u + static_cast<uint32_t>(y / 8);
      runs->AddRow(row.data());
    }
    return runs;
  };
  std::vector<uint32_t> px(400 * 300);
  const SoftSurface surface{px.data(), 400, 300, 400};
  // Scaled and slanted a little (not upright, so not drawn straight from the runs), or at its own size.
  auto draw = [&](const TexelRuns& r, float scale, float slant = 3) {
    const SoftTexture tex{nullptr, r.width(), r.height(), true, &r};
    const float x1 = r.width() * scale, y1 = r.height() * scale;
    if (scale == 1.f) slant = 0;
    const SoftVertex v[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                             {x1, slant, 1, 0, 255, 255, 255, 255},
                             {x1, y1 + slant, 1, 1, 255, 255, 255, 255},
                             {0, y1, 0, 1, 255, 255, 255, 255}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawSoftTriangles(surface, {0, 0, 400, 300}, &tex, v, 4, idx, 6);
  };
  const size_t before = TexelRuns::KeptBytes();
  const size_t whole = 302 * 202 * sizeof(uint32_t);
  auto pic = make(300, 200);
  draw(*pic, 0.5f, 0);
  draw(*pic, 0.5f, 0);
  EXPECT_EQ(TexelRuns::KeptBytes(), before);  // upright: drawn straight from the runs
  draw(*pic, 0.5f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before);  // drawn turned once: nothing kept
  draw(*pic, 0.5f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + whole);
  draw(*pic, 0.7f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + whole);  // still the one copy
  draw(*pic, 1.f);  // at its own size: straight from the runs
  EXPECT_EQ(TexelRuns::KeptBytes(), before);
  draw(*pic, 0.5f);
  draw(*pic, 0.5f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + whole);
  pic.reset();
  EXPECT_EQ(TexelRuns::KeptBytes(), before);

  // No longer drawn while others are: given back once the others have been drawn often enough.
  auto idle = make(300, 200), busy = make(20, 20);
  draw(*idle, 0.5f);
  draw(*idle, 0.5f);
  for (uint64_t i = 0; i < TexelRuns::kKeptIdleAsks; ++i) draw(*busy, 0.5f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + whole + 22 * 22 * sizeof(uint32_t));
  draw(*busy, 0.5f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + 22 * 22 * sizeof(uint32_t));
  busy.reset();
  idle.reset();
  EXPECT_EQ(TexelRuns::KeptBytes(), before);

  // Pictures in use keep their room; one that does not fit beside them draws from the rows it reaches.
  // Four and a half of these fill the room.
  const int side = static_cast<int>(std::sqrt(TexelRuns::kKeptBytes / 4.5 / sizeof(uint32_t))) - 2;
  const size_t big = size_t{side + 2} * (side + 2) * sizeof(uint32_t);
  ASSERT_LT(4 * big, TexelRuns::kKeptBytes);
  ASSERT_GT(5 * big, TexelRuns::kKeptBytes);
  std::vector<std::unique_ptr<TexelRuns>> pics;
  for (int i = 0; i < 5; ++i) pics.push_back(make(side, side));
  for (int round = 0; round < 2; ++round)
    for (auto& p : pics) draw(*p, 0.25f);
  EXPECT_EQ(TexelRuns::KeptBytes(), before + 4 * big);
  EXPECT_LE(TexelRuns::KeptBytes(), TexelRuns::kKeptBytes);
  pics.clear();
  EXPECT_EQ(TexelRuns::KeptBytes(), before);
}

// The fast spans (several pixels at a time, skipping clear texels, storing opaque ones) give exactly the
// pixels of the plain per-pixel loops, however a picture is placed, tinted or cut.
TEST(SoftRaster, FastSpansDrawLikeThePerPixelLoops) {
  const int w = 301, h = 203;
  std::vector<uint32_t> tex((w + 2) * (h + 2));
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < h + 2; ++y) {
    for (int x = 0; x < w + 2; ++x) {
      // Bands of clear, opaque and translucent texels, some flat stretches, some noise.
      const uint32_t kind = (x / 13 + y / 9) % 5, r = next() >> 8;
      uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? (r & 0xFF) : kind == 3 ? 128 : 255 - (x & 0x3F);
      auto c = [&](uint32_t v) { return a == 0 ? 0 : v % (a + 1); };
      uint32_t t = a << 24 | c(r) << 16 | c(r >> 5) << 8 | c(r >> 11);
      if (x % 97 == 5 && a > 0 && a < 255) t |= 0x00FFFFFFu;  // colour above its alpha: still the same sums
      if (x % 89 == 7 && a == 0) t = 0x00203040u;              // colour without alpha: still left out
      tex[y * (w + 2) + x] = t;
    }
  }
  struct Case {
    const char* name;
    float angle, sx, sy, tx, ty;
    float u0, v0, u1, v1;
    SoftClip clip;
    uint8_t r, g, b, a;
    bool linear;
  };
  const SoftClip screen{0, 0, 640, 480};
  const Case cases[] = {
      {"halved", 0, 150.5f, 101.5f, 10, 20, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"enlarged", 0, 903, 609, -100, -50, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"turned", 0.37f, 420, 300, 110, 90, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"turned more, scaled down", 2.1f, 260, 190, 200, 150, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"mirrored", 0, -500, 330, 600, 10, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"upside down", 0, 480, -350, 40, 400, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"reaching past its edges", 0.2f, 600, 460, 20, 10, -0.3f, -0.2f, 1.4f, 1.3f, screen, 255, 255, 255, 255, true},
      {"far outside", 0.1f, 600, 460, 20, 10, -5, -4, 6, 7, screen, 255, 255, 255, 255, true},
      {"tinted", 0.3f, 400, 300, 100, 80, 0, 0, 1, 1, screen, 250, 120, 40, 255, true},
      {"grey tint, faded", -0.6f, 400, 300, 100, 80, 0, 0, 1, 1, screen, 90, 90, 90, 170, true},
      {"white, translucent", 0, 333, 222, 33, 44, 0, 0, 1, 1, screen, 255, 255, 255, 77, true},
      {"clipped to odd columns", 0.5f, 500, 400, 60, 30, 0, 0, 1, 1, SoftClip{101, 57, 318, 403}, 255, 255, 255, 255, true},
      {"narrow", 0.05f, 7, 300, 300, 50, 0, 0, 1, 1, screen, 255, 255, 255, 255, true},
      {"nearest, turned", 0.8f, 450, 330, 90, 70, 0, 0, 1, 1, screen, 255, 255, 255, 255, false},
      {"nearest, halved, tinted", 0, 150, 101, 300, 300, 0, 0, 1, 1, screen, 200, 255, 100, 200, false},
      {"nearest, its own size", 0, 301, 203, 17, 9, 0, 0, 1, 1, screen, 255, 255, 255, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float cs = std::cos(c.angle), sn = std::sin(c.angle);
    SoftVertex v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const float x = (corner[i][0] - 0.5f) * c.sx, y = (corner[i][1] - 0.5f) * c.sy;
      v[i] = {x * cs - y * sn + c.tx + c.sx / 2, x * sn + y * cs + c.ty + c.sy / 2, c.u0 + (c.u1 - c.u0) * corner[i][0],
              c.v0 + (c.v1 - c.v0) * corner[i][1], c.r, c.g, c.b, c.a};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    std::vector<uint32_t> fast(640 * 480);
    for (size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<uint32_t>(i * 2654435761u);  // any alpha below
    std::vector<uint32_t> plain = fast;
    const std::vector<uint32_t> before = fast;
    const SoftTexture t{tex.data(), w, h, c.linear};
    DrawSoftTriangles({fast.data(), 640, 480, 640}, c.clip, &t, v, 4, idx, 6);
    UseFastSoftSpans(false);
    DrawSoftTriangles({plain.data(), 640, 480, 640}, c.clip, &t, v, 4, idx, 6);
    UseFastSoftSpans(true);
    size_t differ = 0, drawn = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
      differ += fast[i] != plain[i];
      drawn += plain[i] != before[i];
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(drawn, 500u);
  }
}

TEST(SoftRaster, ASmallPictureOfOneColourDrawsLikeAnyPictureOfIt) {
  // The same colour in a picture small enough to be drawn as a solid and in one too large to be checked.
  struct Case {
    const char* name;
    uint32_t texel;  // premultiplied
    float angle, sx, sy, tx, ty, uv0, uv1;
    uint8_t r, g, b, a;
    bool linear, draws;
  };
  const Case cases[] = {
      {"a dim stretched over the screen", 0x99000000u, 0, 1080, 1920, 0, 0, 0, 1, 255, 255, 255, 255, true, true},
      {"tinted and faded", 0xCC405060u, 0, 900, 1500, 90, 200, 0, 1, 200, 150, 90, 140, true, true},
      {"turned, nearest", 0xFF80A0C0u, 0.7f, 800, 600, 540, 900, 0, 1, 255, 255, 255, 255, false, true},
      {"grey tint", 0xFF6080A0u, 0, 500, 500, 10, 10, 0, 1, 128, 128, 128, 255, true, true},
      {"transparent", 0x00000000u, 0, 1080, 1920, 0, 0, 0, 1, 255, 255, 255, 255, true, false},
      {"far outside the picture", 0xFF102030u, 0.2f, 1000, 1700, 40, 100, -3, 4, 255, 255, 255, 255, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> small(18 * 18, c.texel), large(67 * 67, c.texel);
    const float cs = std::cos(c.angle), sn = std::sin(c.angle);
    SoftVertex v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const float x = (corner[i][0] - 0.5f) * c.sx, y = (corner[i][1] - 0.5f) * c.sy;
      v[i] = {x * cs - y * sn + c.tx + c.sx / 2, x * sn + y * cs + c.ty + c.sy / 2,
              c.uv0 + (c.uv1 - c.uv0) * corner[i][0], c.uv0 + (c.uv1 - c.uv0) * corner[i][1], c.r, c.g, c.b, c.a};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    std::vector<uint32_t> a(1080 * 1920), b;
    for (size_t i = 0; i < a.size(); ++i) a[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    b = a;
    const std::vector<uint32_t> before = a;
    const SoftTexture flat{small.data(), 16, 16, c.linear}, checked{large.data(), 65, 65, c.linear};
    DrawSoftTriangles({a.data(), 1080, 1920, 1080}, {0, 0, 1080, 1920}, &flat, v, 4, idx, 6);
    DrawSoftTriangles({b.data(), 1080, 1920, 1080}, {0, 0, 1080, 1920}, &checked, v, 4, idx, 6);
    size_t differ = 0, drawn = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      differ += a[i] != b[i];
      drawn += a[i] != before[i];
    }
    EXPECT_EQ(differ, 0u);
    if (c.draws) EXPECT_GT(drawn, 100000u);
    else EXPECT_EQ(drawn, 0u);
  }
}

// A w x h QOI file of busy pixels (no long runs), so that decoding it takes real work.
std::string WriteBusyQoi(const std::string& file, int w, int h, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t k = 0; k < px.size(); ++k) px[k] = static_cast<uint8_t>(k * (7 + seed) + seed + (k >> 9));
  return WriteQoi(file, w, h, px);
}

std::vector<uint32_t> TexelsOf(const Texture& t) {
  const uint32_t* p = t.Premultiplied();
  return std::vector<uint32_t>(p, p + static_cast<size_t>(t.width() + 2) * (t.height() + 2));
}

TEST(Texture, PrefetchedPicturesHoldWhatTheyDecodeToAloneWhicheverUseClaimsThem) {
  TempDir dir;
  const std::string png = dir.File("pic.png"), qoi = dir.File("pic.qoi");
  WritePictureFiles(png, qoi);
  // Each way a frame first uses a picture: drawn, drawn in a batch, hit-tested.
  enum class Use { Draw, Batch, Hit };
  const Use uses[] = {Use::Draw, Use::Batch, Use::Hit, Use::Draw, Use::Batch, Use::Hit};
  std::vector<std::unique_ptr<Texture>> qois;
  for (int i = 0; i < 6; ++i) {
    qois.push_back(Texture::LoadPNG(WriteBusyQoi(dir.File("q" + std::to_string(i) + ".qoi"), 40 + 90 * i, 30 + 70 * i, i)));
    ASSERT_NE(qois.back(), nullptr);
  }
  auto fromPng = Texture::LoadPNG(png);
  auto already = Texture::LoadPNG(qoi);
  already->Premultiplied();
  std::vector<const Texture*> list{fromPng.get(), already.get(), nullptr};
  for (auto& t : qois) list.push_back(t.get());
  list.push_back(qois[3].get());
  Texture::Prefetch(list);
  Texture::Prefetch({qois[1].get()});  // asked again while under way: still the one prefetch
  // Only what would come straight from a QOI file and is not yet in memory is fetched ahead.
  EXPECT_FALSE(fromPng->prefetching());
  EXPECT_FALSE(already->prefetching());
  for (size_t i = 0; i < qois.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(qois[i]->prefetching());
    EXPECT_FALSE(qois[i]->decoded());
  }
  std::vector<const Texture*> batch;
  for (size_t i = 0; i < qois.size(); ++i) {
    if (uses[i] == Use::Draw) qois[i]->Premultiplied();
    if (uses[i] == Use::Batch) batch.push_back(qois[i].get());
    if (uses[i] == Use::Hit) qois[i]->AlphaAt(1, 1);
  }
  Texture::DecodeTogether(batch);
  for (size_t i = 0; i < qois.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(qois[i]->decoded());
    EXPECT_FALSE(qois[i]->prefetching());
    auto alone = Texture::LoadPNG(dir.File("q" + std::to_string(i) + ".qoi"));
    EXPECT_EQ(TexelsOf(*qois[i]), TexelsOf(*alone));
    EXPECT_EQ(qois[i]->AlphaAt(7, 5), alone->AlphaAt(7, 5));
  }
}

TEST(Texture, APrefetchedFlatPictureIsKeptAsRunsAsItsOwnDecodeKeepsIt) {
  TempDir dir;
  const std::string file = WriteQoi(dir.File("flat.qoi"), 600, 400, FlatArt(600, 400, 0));
  auto t = Texture::LoadPNG(file), alone = Texture::LoadPNG(file);
  Texture::Prefetch({t.get()});
  ASSERT_TRUE(t->prefetching());
  const SoftTexture soft = t->Soft();
  EXPECT_FALSE(t->prefetching());
  ASSERT_NE(soft.runs, nullptr);
  EXPECT_EQ(soft.premultiplied, nullptr);
  EXPECT_EQ(t->AlphaAt(599, 10), alone->AlphaAt(599, 10));
  EXPECT_EQ(TexelsOf(*t), TexelsOf(*alone));
}

TEST(Texture, APrefetchedFileThatBreaksAfterItsHeaderShowsTransparentAndSaysSo) {
  TempDir dir;
  LogCapture log;
  Log::SetEcho(false);
  const std::string file = WriteBusyQoi(dir.File("big.qoi"), 64, 64, 3);
  std::filesystem::resize_file(file, 20);
  auto t = Texture::LoadPNG(file);
  ASSERT_NE(t, nullptr);
  Texture::Prefetch({t.get()});
  EXPECT_TRUE(t->prefetching());
  EXPECT_EQ(TexelsOf(*t), std::vector<uint32_t>(66 * 66, 0));
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  Log::SetEcho(true);
}

TEST(Texture, PicturesDestroyedWhileTheirPrefetchRunsLeaveTheHelpersNothingToTouch) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(WriteBusyQoi(dir.File("p" + std::to_string(i) + ".qoi"), 700, 700, i));
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<Texture>> pictures;
    std::vector<const Texture*> list;
    for (const auto& f : files) {
      pictures.push_back(Texture::LoadPNG(f));
      list.push_back(pictures.back().get());
    }
    Texture::Prefetch(list);
    // Some are queued, some under way, when their owner lets go: a panel or a scene left at once.
    pictures.clear();
  }
  // Later pictures of the same files still fetch ahead and decode right while the first helpers end.
  auto again = Texture::LoadPNG(files[0]);
  Texture::Prefetch({again.get()});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(TexelsOf(*again), TexelsOf(*Texture::LoadPNG(files[0])));
}

TEST(Texture, BrokenFilesAreRefusedOrShowTransparent) {
  TempDir dir;
  LogCapture log;
  Log::SetEcho(false);
  std::ofstream(dir.File("text.png")) << "not a picture at all, only words";
  EXPECT_EQ(Texture::LoadPNG(dir.File("text.png")), nullptr);
  // A good header over a broken body: known size at once, the fault shows on first use.
  const std::string png = dir.File("pic.png"), qoi = dir.File("pic.qoi");
  WritePictureFiles(png, qoi);
  std::filesystem::resize_file(qoi, 20);
  std::filesystem::resize_file(png, 40);
  for (const std::string& path : {png, qoi}) {
    const size_t before = log.Texts(LogLevel::Error).size();
    auto t = Texture::LoadPNG(path);
    ASSERT_NE(t, nullptr) << path;
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->RGBA(), std::vector<uint8_t>(3 * 2 * 4, 0)) << path;
    EXPECT_EQ(t->AlphaAt(0, 0), 0);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), before + 1) << path;
    auto drawn = Texture::LoadPNG(path);
    const uint32_t* texels = drawn->Premultiplied();
    EXPECT_EQ(std::vector<uint32_t>(texels, texels + 5 * 4), std::vector<uint32_t>(5 * 4, 0)) << path;
  }
  Log::SetEcho(true);
}

TEST(Texture, MissingFileLogsAndGivesNothing) {
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_EQ(Texture::LoadPNG("no-such-picture.png"), nullptr);
  Log::SetEcho(true);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// ---- 9-slice and fill

TEST(SlicePieces, CornersKeepTheirSizeAndEdgesStretch) {
  struct Case {
    Vec2 size;
    SliceBorder border;
    float cornerW, cornerH;  // expected size of the top-left corner
    size_t pieces;
  };
  const Case cases[] = {
      {{100, 60}, {10, 10, 10, 10}, 10, 10, 9},
      {{300, 40}, {12, 8, 20, 6}, 12, 6, 9},
      {{10, 10}, {10, 10, 10, 10}, 5, 5, 4},  // borders wider than the picture shrink; no middle left
      {{50, 50}, {0, 0, 0, 0}, 50, 50, 1},
  };
  for (const Case& c : cases) {
    const auto pieces = SlicePieces(30, 30, c.size, c.border);
    ASSERT_EQ(pieces.size(), c.pieces) << c.size.x;
    EXPECT_FLOAT_EQ(pieces[0].local.w, c.cornerW);
    EXPECT_FLOAT_EQ(pieces[0].local.h, c.cornerH);
    float area = 0;
    for (const auto& p : pieces) area += p.local.w * p.local.h;
    EXPECT_FLOAT_EQ(area, c.size.x * c.size.y);
  }
  const auto p = SlicePieces(30, 30, {300, 40}, {12, 8, 20, 6});
  EXPECT_FLOAT_EQ(p[0].uv.u1, 12.f / 30);
  EXPECT_FLOAT_EQ(p[0].uv.v1, 6.f / 30);
  EXPECT_FLOAT_EQ(p[8].local.x, 280);
  EXPECT_FLOAT_EQ(p[8].local.y, 32);
  EXPECT_FLOAT_EQ(p[8].uv.u0, 10.f / 30);
}

// A 30 x 30 picture with 10 px borders: red corners, green edges, blue centre.
std::unique_ptr<Texture> Framed() {
  std::vector<uint8_t> px(30 * 30 * 4);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
      uint8_t* p = &px[(y * 30 + x) * 4];
      p[0] = edges == 2 ? 255 : 0;
      p[1] = edges == 1 ? 255 : 0;
      p[2] = edges == 0 ? 255 : 0;
      p[3] = 255;
    }
  }
  auto t = Texture::FromRGBA(30, 30, px.data());
  t->SetFilter(TextureFilter::Nearest);
  return t;
}

TEST_F(Offscreen, SlicedPictureKeepsCornerPixels) {
  auto tex = Framed();
  DrawSliced(*renderer, *tex, Affine2D::Translate(2, 2), {60, 40}, {10, 10, 10, 10}, Color::White());
  const auto px = Read();
  EXPECT_EQ(Count(px, {255, 0, 0}), 4 * 100);
  EXPECT_EQ(Count(px, {0, 0, 255}), 40 * 20);
  EXPECT_EQ(Count(px, {0, 255, 0}), 60 * 40 - 400 - 800);
  renderer->Clear(kBlack);
  DrawSliced(*renderer, *tex, Affine2D::Translate(2, 2), {60, 40}, {10, 10, 10, 10}, Color::White(), false);
  EXPECT_EQ(Count(Read(), {0, 0, 255}), 0);
}

TEST_F(Offscreen, FilledPictureShowsItsFraction) {
  struct Case {
    float amount;
    FillOrigin origin;
    int pixels;
    int x, y;  // a pixel that must be filled
  };
  const Case cases[] = {{0.25f, FillOrigin::Left, 200, 0, 0},  {0.25f, FillOrigin::Right, 200, 39, 0},
                        {0.5f, FillOrigin::Bottom, 400, 0, 19}, {0.5f, FillOrigin::Top, 400, 0, 0},
                        {1.7f, FillOrigin::Left, 800, 39, 19},  {0, FillOrigin::Left, 0, -1, -1}};
  for (const Case& c : cases) {
    renderer->Clear(kBlack);
    DrawFilled(*renderer, nullptr, Affine2D::Identity(), {40, 20}, c.amount, c.origin, kRed);
    const auto px = Read();
    EXPECT_EQ(Count(px, {255, 0, 0}), c.pixels) << c.amount << " " << static_cast<int>(c.origin);
    if (c.x >= 0) {
      EXPECT_EQ(At(px, 64, c.x, c.y), (RGB{255, 0, 0}));
    }
  }
}

TEST_F(Offscreen, FilledPictureCutsTheTextureWithoutStretching) {
  auto tex = Quadrants(2, 2);
  DrawFilled(*renderer, tex.get(), Affine2D::Identity(), {40, 20}, 0.5f, FillOrigin::Left, Color::White());
  const auto px = Read();
  EXPECT_EQ(Count(px, {255, 0, 0}), 200);
  EXPECT_EQ(Count(px, {0, 0, 255}), 200);
  EXPECT_EQ(Count(px, {0, 255, 0}), 0);
}

// ---- Lines

TEST_F(Offscreen, ButtLineCoversLengthTimesWidth) {
  const std::vector<Vec2> pts{{10, 32}, {54, 32}};
  DrawLine(*renderer, pts, 10, kRed, false);
  EXPECT_EQ(Count(Read(), {255, 0, 0}), 44 * 10);
}

TEST_F(Offscreen, RoundLineAddsHalfDiscCaps) {
  const std::vector<Vec2> pts{{16, 32}, {48, 32}};
  DrawLine(*renderer, pts, 16, kRed, true);
  const float expected = 32 * 16 + std::numbers::pi_v<float> * 64;
  EXPECT_NEAR(Count(Read(), {255, 0, 0}), expected, expected * 0.02);
}

TEST_F(Offscreen, TranslucentPolylineCoversNoPixelTwice) {
  // Right angles as in a maze trail, both turning directions, round and mitred.
  const std::vector<Vec2> pts{{8, 8}, {40, 8}, {40, 40}, {16, 40}, {16, 56}};
  for (bool rounded : {true, false}) {
    renderer->Clear(kBlack);
    DrawLine(*renderer, pts, 8, {1, 1, 1, 0.5f}, rounded);
    const auto px = Read();
    std::set<int> levels;
    for (size_t i = 0; i < px.size(); i += 3) levels.insert(px[i]);
    EXPECT_EQ(levels.size(), 2u) << "rounded=" << rounded;  // black and one blend level, never a double blend
    EXPECT_NEAR(Count(px, {0, 0, 0}), 64 * 64 - (32 + 32 + 24 + 16) * 8, 64);
  }
}

TEST(BuildPolyline, DegenerateInputs) {
  EXPECT_TRUE(BuildPolyline({}, 4, kRed, true).indices.empty());
  const std::vector<Vec2> one{{3, 3}};
  EXPECT_FALSE(BuildPolyline(one, 4, kRed, true).indices.empty());  // a dot
  EXPECT_TRUE(BuildPolyline(one, 4, kRed, false).indices.empty());
  const std::vector<Vec2> same{{3, 3}, {3, 3}, {3, 3}};
  EXPECT_EQ(BuildPolyline(same, 4, kRed, true).indices.size(), BuildPolyline(one, 4, kRed, true).indices.size());
  const std::vector<Vec2> two{{0, 0}, {10, 0}};
  EXPECT_TRUE(BuildPolyline(two, 0, kRed, true).indices.empty());
  // A hairpin turn is too sharp to cut; its pieces overlap but it still draws.
  const std::vector<Vec2> hairpin{{0, 0}, {30, 0}, {0, 1}};
  const auto mesh = BuildPolyline(hairpin, 6, kRed, false);
  EXPECT_FALSE(mesh.indices.empty());
  for (int i : mesh.indices) ASSERT_LT(static_cast<size_t>(i), mesh.vertices.size());
}

// ---- Text layout (pure)

class BreakLinesTest : public ::testing::Test {
 protected:
  // Every character is 10 units wide; characters of "X" are font 1.
  static int FontFor(char32_t cp, char32_t) { return cp == U'X' ? 1 : 0; }
  static float Measure(const FontRun& r) { return 10.f * static_cast<float>(DecodeUtf8(r.utf8).size()); }
  std::vector<std::string> Lines(std::string_view text, float maxWidth) {
    std::vector<std::string> out;
    for (const TextLine& l : BreakLines(text, FontFor, Measure, maxWidth)) {
      std::string s;
      for (const FontRun& r : l.runs) s += r.utf8;
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(BreakLinesTest, WrapsCjkAnywhereAndLatinAtSpaces) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    float width;
    V lines;
  };
  const Case cases[] = {
      {"阶段十二试管玩法", 40, V{"阶段十二", "试管玩法"}},
      {"hello world again", 110, V{"hello world", "again"}},
      {"hello   world", 60, V{"hello", "world"}},              // spaces at the break vanish
      {"你好，世界。", 30, V{"你好，", "世界。"}},              // no line starts with closing punctuation
      {"看《西游记》", 20, V{"看", "《西", "游", "记》"}},      // none ends with an opening one
      {"abcdefghij", 40, V{"abcd", "efgh", "ij"}},            // a word wider than a line breaks
      {"第一行\n\n第三行", 0, V{"第一行", "", "第三行"}},
      {"no wrap at all here", 0, V{"no wrap at all here"}},
      {"ab 中文 cd", 40, V{"ab 中", "文 cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
  EXPECT_TRUE(Lines("", 100).empty());
}

TEST_F(BreakLinesTest, RunsSplitByFontAndJoinersStayWithTheirBase) {
  const auto lines = BreakLines("aXXb", FontFor, Measure, 0);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<FontRun> expected{{0, "a"}, {1, "XX"}, {0, "b"}};
  EXPECT_EQ(lines[0].runs, expected);
  // A variation selector after an emoji goes to the emoji's font, whatever the chooser says of it.
  auto emojiFont = [](char32_t cp, char32_t) { return cp == 0x2764 ? 1 : 0; };
  const auto heart = BreakLines("a\u2764\uFE0F", emojiFont, Measure, 0);
  const std::vector<FontRun> heartRuns{{0, "a"}, {1, "\u2764\uFE0F"}};
  EXPECT_EQ(heart[0].runs, heartRuns);
}

TEST(DecodeUtf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xE9" "b"), U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98"), U"\uFFFD\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(DecodeUtf8("阶\U0001F600"), U"阶\U0001F600");
  std::string round;
  for (char32_t c : std::u32string(U"a阶\U0001F600\u00E9")) AppendUtf8(round, c);
  EXPECT_EQ(round, "a阶\U0001F600\u00E9");
}

// ---- Text rendering

class TextTest : public Offscreen {
 protected:
  static void SetUpTestSuite() { text = new TextRenderer(); }
  static void TearDownTestSuite() {
    delete text;
    text = nullptr;
  }
  void SetUp() override {
    Offscreen::SetUp();
    if (!text->HasFonts()) GTEST_SKIP() << "no fonts installed";
  }
  static TextRenderer* text;
};
TextRenderer* TextTest::text = nullptr;

TEST_F(TextTest, FindsTheCjkAndEmojiFonts) {
  EXPECT_NE(text->FontPath(FontRole::Cjk), "");
  EXPECT_NE(text->FontPath(FontRole::Emoji), "");
}

TEST_F(TextTest, MeasureGrowsWithTextAndWraps) {
  const Vec2 one = text->MeasureText("阶", 32);
  const Vec2 four = text->MeasureText("阶段十二", 32);
  EXPECT_GT(one.x, 20);
  EXPECT_NEAR(four.x, 4 * one.x, 4);
  EXPECT_GE(one.y, 32);
  EXPECT_LT(one.y, 48);
  EXPECT_EQ(four.y, one.y);
  EXPECT_GT(text->MeasureText("阶段十二 试管玩法", 32).x, four.x);
  EXPECT_NEAR(text->MeasureText("阶段十二", 64).x, 2 * four.x, 4);
  const Vec2 wrapped = text->MeasureText("阶段十二", 32, one.x * 2.5f);
  EXPECT_NEAR(wrapped.x, 2 * one.x, 2);
  EXPECT_EQ(wrapped.y, 2 * one.y);
  // Measured at twice the pixel density the figure stays in the caller's units.
  EXPECT_NEAR(text->MeasureText("阶段十二", 32, 0, 2).x, four.x, 2);
  EXPECT_EQ(text->MeasureText("", 32).x, 0);
}

TEST_F(TextTest, CjkRendersTintedPixelsInsideTheBox) {
  text->DrawText(*renderer, "阶段", 24, kRed, {4, 4, 56, 30}, HAlign::Left, VAlign::Top, false);
  const auto px = Read();
  int inked = 0, outside = 0, green = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const RGB p = At(px, 64, x, y);
      if (p.r > 0) {
        ++inked;
        if (x < 4 || y < 4 || y >= 34) ++outside;
      }
      green += p.g > 0 || p.b > 0;
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(green, 0);  // white glyphs take the tint exactly
}

TEST_F(TextTest, AlignmentMovesTheInk) {
  auto inkCentre = [&](HAlign h, VAlign v) {
    renderer->Clear(kBlack);
    text->DrawText(*renderer, "二", 16, Color::White(), {0, 0, 64, 64}, h, v, false);
    const auto px = Read();
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (At(px, 64, x, y).r > 128) sx += x, sy += y, ++n;
    return Vec2{static_cast<float>(sx / n), static_cast<float>(sy / n)};
  };
  const Vec2 tl = inkCentre(HAlign::Left, VAlign::Top);
  const Vec2 mid = inkCentre(HAlign::Center, VAlign::Middle);
  const Vec2 br = inkCentre(HAlign::Right, VAlign::Bottom);
  EXPECT_LT(tl.x, 16);
  EXPECT_LT(tl.y, 16);
  EXPECT_NEAR(mid.x, 32, 3);
  EXPECT_NEAR(mid.y, 32, 4);
  EXPECT_GT(br.x, 48);
  EXPECT_GT(br.y, 44);
}

TEST_F(TextTest, EmojiKeepTheirColours) {
  text->DrawText(*renderer, "\U0001F600", 40, Color::White(), {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
  const auto px = Read();
  int coloured = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const RGB p = At(px, 64, x, y);
      if (std::abs(p.r - p.b) > 60 || std::abs(p.g - p.b) > 60) ++coloured;
    }
  EXPECT_GT(coloured, 300);  // the yellow face, not grey glyph coverage
  // A black tint would blacken text; the emoji ignores it.
  renderer->Clear(kBlack);
  text->DrawText(*renderer, "\U0001F600", 40, kBlack, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
  EXPECT_GT(CountNot(Read(), {0, 0, 0}), 300);
}

TEST_F(TextTest, CacheReusesBlocksAndKeepsToItsBudget) {
  TextRenderer local;
  local.DrawText(*renderer, "阶段", 20, kRed, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
  local.DrawText(*renderer, "阶段", 20, kGreen, {10, 10, 64, 64}, HAlign::Left, VAlign::Top, false);
  EXPECT_EQ(local.cacheEntries(), 1u);  // colour and position are not part of the key
  const size_t one = local.cacheBytes();
  ASSERT_GT(one, 0u);
  local.SetCacheBudget(one * 3);
  for (int i = 0; i < 10; ++i) {
    local.DrawText(*renderer, "阶段" + std::to_string(i), 20, kRed, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
    EXPECT_LE(local.cacheBytes(), one * 3 + one);
  }
  EXPECT_LE(local.cacheEntries(), 3u);
  local.SetCacheBudget(0);
  EXPECT_EQ(local.cacheEntries(), 0u);
  EXPECT_EQ(local.cacheBytes(), 0u);
  // Even over budget the text being drawn is drawn.
  local.DrawText(*renderer, "段", 20, kRed, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
  EXPECT_GT(Count(Read(), {255, 0, 0}), 0);
}

TEST_F(TextTest, WrappedTextStaysInItsColumn) {
  text->DrawText(*renderer, "阶段十二试管玩法", 12, Color::White(), {0, 0, 30, 64}, HAlign::Left, VAlign::Top,
                 true);
  const auto px = Read();
  int right = 0, rows = 0;
  for (int y = 0; y < 64; ++y) {
    bool any = false;
    for (int x = 0; x < 64; ++x) {
      if (At(px, 64, x, y).r > 0) {
        any = true;
        if (x >= 31) ++right;
      }
    }
    rows += any;
  }
  EXPECT_EQ(right, 0);
  EXPECT_GT(rows, 30);  // several lines down the column
}

TEST_F(TextTest, ABlockLargerThanAnyTextureIsRefused) {
  LogCapture log;
  Log::SetEcho(false);
  text->DrawText(*renderer, std::string(3000, 'W'), 48, kRed, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, false);
  Log::SetEcho(true);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  EXPECT_EQ(Count(Read(), {255, 0, 0}), 0);
  // Wrapped into the box the same text is fine.
  text->DrawText(*renderer, std::string(3000, 'W'), 4, kRed, {0, 0, 64, 64}, HAlign::Left, VAlign::Top, true);
  EXPECT_GT(CountNot(Read(), {0, 0, 0}), 0);
}

TEST(FontCandidates, FindFontAsksOnUntilACandidateIsTaken) {
  const auto all = FontCandidates(FontRole::Cjk);
  ASSERT_GE(all.size(), 1u);
  std::vector<std::string> offered;
  EXPECT_EQ(FindFont(FontRole::Cjk, [&](const std::string& p) {
              offered.push_back(p);
              return false;
            }),
            "");
  EXPECT_EQ(offered, all);  // every source was asked, in the same order, when nothing was taken
  offered.clear();
  EXPECT_EQ(FindFont(FontRole::Cjk, [&](const std::string& p) {
              offered.push_back(p);
              return true;
            }),
            all.front());
  EXPECT_EQ(offered.size(), 1u);
}

TEST(FontCandidates, EnvironmentOverrideComesFirst) {
  TempDir dir;
  const std::string fake = dir.File("my.ttf");
  std::ofstream(fake) << "x";
  setenv("MINDLOFT_FONT", fake.c_str(), 1);
  const auto c = FontCandidates(FontRole::Cjk);
  unsetenv("MINDLOFT_FONT");
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front(), fake);
  // A file that is not a font is passed over: text still finds a real CJK font behind it.
  setenv("MINDLOFT_FONT", fake.c_str(), 1);
  TextRenderer t;
  unsetenv("MINDLOFT_FONT");
  EXPECT_NE(t.FontPath(FontRole::Cjk), fake);
}

}  // namespace
}  // namespace engine::gfx

// ---- Asset files

namespace engine {
namespace {

using engine_test::TempDir;

TEST(AssetFiles, MapsPathsAndKindsToFiles) {
  const AssetFiles files("root");
  struct Case {
    const char* path;
    AssetKind kind;
    const char* file;
  };
  const Case cases[] = {
      {"Sprite/ShiGuanGame/ShiGuan_Style1_Ball3", AssetKind::Sprite, "root/Sprite/ShiGuanGame/ShiGuan_Style1_Ball3.png"},
      {"Audio/BGM", AssetKind::Audio, "root/Audio/BGM.wav"},
      {"Material/Labyrinth_HintPath", AssetKind::Material, "root/Material/Labyrinth_HintPath.json"},
      {"Prefabs/puzzle_level3", AssetKind::Prefab, "root/Prefabs/puzzle_level3.json"},
      {"GameConfig/GameMainConfig.json", AssetKind::Text, "root/GameConfig/GameMainConfig.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.FilePath(c.path, c.kind), c.file);
    EXPECT_EQ(AssetFiles::KindOf(c.path), c.kind) << c.path;
  }
  EXPECT_EQ(AssetFiles::KindOf("Other/x"), std::nullopt);
  EXPECT_EQ(AssetFiles::KindOf("BGM"), std::nullopt);
}

TEST(AssetFiles, RefusesPathsThatLeaveTheRoot) {
  const AssetFiles files("root");
  for (const char* bad : {"", "/etc/passwd", "Sprite/../../secret", "..", "Sprite/./x", "Sprite//x", "Sprite/x/",
                          "Sprite\\x"}) {
    EXPECT_EQ(files.FilePath(bad, AssetKind::Sprite), "") << bad;
    EXPECT_FALSE(files.Exists(bad, AssetKind::Sprite)) << bad;
  }
  EXPECT_EQ(files.FilePath(std::string_view("Sprite/a\0b", 10), AssetKind::Sprite), "");
  EXPECT_NE(files.FilePath("Sprite/a..b", AssetKind::Sprite), "");  // dots inside a name are fine
}

TEST(AssetFiles, ExistsAndSpriteBorderReadTheFiles) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("Sprite/Hall"));
  std::ofstream(dir.File("Sprite/Hall/Panel.png")) << "png";
  std::ofstream(dir.File("Sprite/Hall/Panel.json")) << R"({"border":[10,12,14,16]})";
  std::ofstream(dir.File("Sprite/Hall/Bad.json")) << R"({"border":[1,2]})";
  std::ofstream(dir.File("Sprite/Hall/Junk.json")) << "{not json";
  const AssetFiles files(dir.path());
  EXPECT_TRUE(files.Exists("Sprite/Hall/Panel", AssetKind::Sprite));
  EXPECT_FALSE(files.Exists("Sprite/Hall/Panel", AssetKind::Audio));
  EXPECT_FALSE(files.Exists("Sprite/Hall", AssetKind::Text));  // a folder is no asset
  const auto border = files.SpriteBorder("Sprite/Hall/Panel");
  ASSERT_TRUE(border.has_value());
  EXPECT_EQ(*border, (std::array<float, 4>{10, 12, 14, 16}));
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_FALSE(files.SpriteBorder("Sprite/Hall/Bad").has_value());
  EXPECT_FALSE(files.SpriteBorder("Sprite/Hall/Junk").has_value());
  Log::SetEcho(true);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
  EXPECT_FALSE(files.SpriteBorder("Sprite/Hall/None").has_value());
}

TEST(AssetFiles, RootComesFromTheEnvironmentFirst) {
  setenv("MINDLOFT_ASSET_DIR", "elsewhere", 1);
  EXPECT_EQ(AssetFiles::DefaultRoot(), "elsewhere");
  unsetenv("MINDLOFT_ASSET_DIR");
  EXPECT_EQ(AssetFiles::DefaultRoot(), MINDLOFT_DEFAULT_ASSET_DIR);
}

}  // namespace
}  // namespace engine
