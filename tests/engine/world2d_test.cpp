// The 2D world: cameras rendering offscreen and on screen, sprites, tile maps, lines and trigger overlaps.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "engine/world2d/camera.h"
#include "engine/world2d/collider2d.h"
#include "engine/world2d/line_renderer.h"
#include "engine/world2d/physics2d.h"
#include "engine/world2d/sprite_renderer.h"
#include "engine/world2d/tilemap.h"
#include "engine/world2d/world_renderer.h"

using namespace engine;

namespace {

// One pixel's colour without alpha. The defaulted comparison is exact, so a blended edge pixel
// matches none of the colours below.
struct RGB {
  int r, g, b;
  bool operator==(const RGB&) const = default;
};
constexpr RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlackRGB{0, 0, 0}, kWhiteRGB{255, 255, 255};

RGB At(const CameraImage& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

// Counts exact matches. Used beside Box, it shows that a shape has no holes, which a bounding box
// alone cannot.
int Count(const CameraImage& img, RGB c) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (At(img, x, y) == c) ++n;
  return n;
}

// Bounding box of the pixels of one colour: x0, y0 (included), x1, y1 (excluded).
std::array<int, 4> Box(const CameraImage& img, RGB c) {
  // The box starts inside out, so a colour that is absent comes back as {width, height, 0, 0},
  // which differs from each box the tests expect. A single pixel at (3, 4) gives {3, 4, 4, 5}.
  std::array<int, 4> b{img.width, img.height, 0, 0};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (At(img, x, y) == c) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
  return b;
}

// The sprite has no texture and gives just a size; the colour comes from the renderer that shows
// it.
SpritePtr SolidSprite(Vec2 pixels) {
  auto s = std::make_shared<Sprite>();
  s->size = pixels;
  return s;
}

// A picture of two colours, split horizontally (top, bottom) or vertically (left, right), drawn
// without filtering so that the halves stay exact.
SpritePtr TwoColourSprite(Vec2 pixels, RGB first, RGB second, bool topBottom) {
  std::vector<uint8_t> rgba(2 * 2 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // With topBottom the row picks the colour, otherwise the column does. Row 0 is the top of
      // the picture, so first ends up on top or on the left.
      const RGB c = (topBottom ? y : x) == 0 ? first : second;
      // Four bytes per pixel, row by row: pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12.
      uint8_t* p = &rgba[(y * 2 + x) * 4];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  auto tex = std::shared_ptr<gfx::Texture>(gfx::Texture::FromRGBA(2, 2, rgba.data()));
  tex->SetFilter(gfx::TextureFilter::Nearest);
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->size = pixels;
  return s;
}

Color ToColor(RGB c) { return Color::RGB8(c.r, c.g, c.b); }

// Fixture with a world, a headless renderer and one camera at the origin. The world is declared
// first, so it exists before the constructor body creates the camera object, and it is destroyed
// last.
class World2DRender : public ::testing::Test {
 protected:
  // The output is a tenth of the 1080 x 1920 reference space in each direction, which the screen
  // and canvas tests rely on for their pixel numbers.
  World2DRender() : renderer(gfx::Renderer::CreateHeadless(108, 192)) {
    camGo = GameObject::Create("Camera");
    cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 1;
    // On this white background, whatever nothing covers counts as kWhiteRGB.
    cam->backgroundColor = {1, 1, 1, 1};
  }
  // The position is the centre of the sprite, and pixels are picture pixels at 100 per unit by
  // default. A sprite of 50 x 50 is thus half a unit, or 25 x 25 pixels in a default Shot.
  SpriteRenderer* AddSprite(const std::string& name, Vec3 pos, Vec2 pixels, RGB colour, int layer = 0) {
    auto* go = GameObject::Create(name);
    go->transform().SetLocalPosition(pos);
    go->SetLayer(layer);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(SolidSprite(pixels));
    sr->SetColor(ToColor(colour));
    return sr;
  }
  // Passes the fixture's renderer explicitly, so no WorldRenderer has to exist for a shot.
  CameraImage Shot(int w = 100, int h = 100) { return cam->RenderToTexture(*renderer, w, h); }

  World world;
  std::unique_ptr<gfx::Renderer> renderer;
  GameObject* camGo;
  Camera* cam;
};

// Size 1 over a 100 x 100 target: 50 pixels per unit, world (0, 0) at pixel (50, 50), y up.
struct SpriteCase {
  const char* name;
  Vec3 pos;
  Vec2 pixels;  // sprite pixels at 100 per unit
  // Expected x0, y0, x1, y1 as Box returns them: the far edges are excluded and rows count down
  // from the top.
  std::array<int, 4> box;
};

// The thin case, traced: 20 x 40 sprite pixels are 0.2 x 0.4 units, or 10 x 20 image pixels. Its
// centre (-0.5, -0.5) lands on pixel (25, 75), which gives x 20 to 30 and y 65 to 85.
TEST_F(World2DRender, SolidSpriteCoversExactlyItsPixels) {
  const SpriteCase cases[] = {
      {"half unit, upper right quadrant", {0.25f, 0.25f}, {50, 50}, {50, 25, 75, 50}},
      {"thin, lower left", {-0.5f, -0.5f}, {20, 40}, {20, 65, 30, 85}},
      {"clipped by the view's edge", {1.f, 0.f}, {40, 40}, {90, 40, 100, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* sr = AddSprite("s", c.pos, c.pixels, kRed);
    CameraImage img = Shot();
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.rgb.size(), 100u * 100u * 3u);
    EXPECT_EQ(Box(img, kRed), c.box);
    // The clipped case would reach x 110 but ends at the image edge, so its area is 10 * 20 = 200.
    const int area = (c.box[2] - c.box[0]) * (c.box[3] - c.box[1]);
    EXPECT_EQ(Count(img, kRed), area);
    // Red and white together must fill the image, which rules out half-covered pixels of a mixed
    // colour along the edges.
    EXPECT_EQ(Count(img, kWhiteRGB), 100 * 100 - area);
    // The world is shared by the whole loop, so the sprite has to go at once or the next case
    // would count its pixels too.
    GameObject::DestroyImmediate(sr->gameObject());
  }
}

TEST_F(World2DRender, CullingMaskLeavesOutOtherLayers) {
  AddSprite("seen", {0.25f, 0.25f}, {50, 50}, kRed, 0);
  AddSprite("other layer", {-0.25f, -0.25f}, {50, 50}, kBlue, 7);
  // Bit n of the mask stands for layer n. Each sprite covers 25 * 25 = 625 pixels and they lie in
  // opposite quadrants, so neither could hide the other.
  cam->cullingMask = 1u << 0;
  CameraImage img = Shot();
  EXPECT_EQ(Count(img, kRed), 625);
  EXPECT_EQ(Count(img, kBlue), 0);

  cam->cullingMask = 1u << 7;
  img = Shot();
  EXPECT_EQ(Count(img, kRed), 0);
  EXPECT_EQ(Count(img, kBlue), 625);
}

// Three separate ways to show nothing: an inactive object, a disabled component and a null sprite.
// All three share one shot, so a single red pixel from any of them fails the test.
TEST_F(World2DRender, InactiveDisabledAndUnsetSpritesDrawNothing) {
  auto* a = AddSprite("inactive", {0, 0}, {50, 50}, kRed);
  a->gameObject()->SetActive(false);
  auto* b = AddSprite("disabled", {0, 0}, {50, 50}, kRed);
  b->SetEnabled(false);
  auto* c = AddSprite("no sprite", {0, 0}, {50, 50}, kRed);
  c->SetSprite(nullptr);
  EXPECT_EQ(Count(Shot(), kRed), 0);
}

// Both sprites cover the same square, x 50 to 75 and y 25 to 50, so the pixel at (60, 40) shows
// which one was drawn last.
TEST_F(World2DRender, SortingOrderThenTreeOrder) {
  auto* first = AddSprite("first", {0.25f, 0.25f}, {50, 50}, kRed);
  auto* second = AddSprite("second", {0.25f, 0.25f}, {50, 50}, kBlue);
  EXPECT_EQ(At(Shot(), 60, 40), kBlue);  // same order: later in the tree on top
  // A higher order beats the tree order; giving the second sprite a still higher one puts it back
  // on top.
  first->sortingOrder = 1;
  EXPECT_EQ(At(Shot(), 60, 40), kRed);
  second->sortingOrder = 2;
  EXPECT_EQ(At(Shot(), 60, 40), kBlue);
}

TEST_F(World2DRender, CameraPositionSizeAndRotation) {
  AddSprite("s", {10.2f, 0.2f}, {40, 40}, kRed);
  // The camera's x shifts the view: the sprite is now 0.2 right of and above the centre, at pixel
  // (60, 40), and 20 pixels wide. The z of -15 changes nothing in the picture.
  camGo->transform().SetLocalPosition({10, 0, -15});
  EXPECT_EQ(Box(Shot(), kRed), (std::array<int, 4>{50, 30, 70, 50}));
  cam->orthographicSize = 2;  // 25 pixels per unit
  EXPECT_EQ(Box(Shot(), kRed), (std::array<int, 4>{50, 40, 60, 50}));
  cam->orthographicSize = 1;
  // The camera turned 90 degrees anticlockwise sees the world turned clockwise: up-right becomes down-right.
  camGo->transform().SetLocalEulerAngles({0, 0, 90});
  // Seen from the turned camera the offset (0.2, 0.2) becomes (0.2, -0.2), so the sprite's centre
  // moves from pixel (60, 40) to (60, 60).
  EXPECT_EQ(Box(Shot(), kRed), (std::array<int, 4>{50, 50, 70, 70}));
}

TEST_F(World2DRender, WideTargetSeesWiderAndScreenPointsRoundTrip) {
  AddSprite("s", {1.5f, 0}, {20, 20}, kRed);
  // The orthographic size fixes half the height, and the width follows from the aspect. The scale
  // stays at 50 pixels per unit, so x = 1.5 lands on pixel 100 + 75 = 175.
  CameraImage img = Shot(200, 100);  // aspect 2: x from -2 to 2
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{170, 45, 180, 55}));

  camGo->transform().SetLocalPosition({3, 4, 0});
  cam->orthographicSize = 5;
  // Screen points are in the 1080 x 1920 reference space, not in the pixels of the 108 x 192
  // renderer or of the last shot. The camera's own position maps to the middle, (540, 960).
  Vec2 centre = cam->WorldToScreenPoint({3, 4, 0});
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  // Screen y runs down, so y = 0 is the top edge of the view: 4 + 5 = 9 in the world.
  Vec2 top = cam->ScreenToWorldPoint({540, 0});
  EXPECT_NEAR(top.x, 3, 1e-4);
  EXPECT_NEAR(top.y, 9, 1e-4);
}

TEST_F(World2DRender, FlipAndFadeOfSprite) {
  auto* sr = AddSprite("s", {0, 0}, {100, 100}, kWhiteRGB);
  // The white colour set just above leaves the picture's own colours as they are. The sprite spans
  // pixels 25 to 75 with the halves meeting at 50, so x = 30 and x = 70 sample one half each.
  sr->SetSprite(TwoColourSprite({100, 100}, kRed, kBlue, false));
  CameraImage img = Shot();
  EXPECT_EQ(At(img, 30, 50), kRed);
  EXPECT_EQ(At(img, 70, 50), kBlue);
  sr->flipX = true;
  img = Shot();
  EXPECT_EQ(At(img, 30, 50), kBlue);
  EXPECT_EQ(At(img, 70, 50), kRed);
  EXPECT_EQ(Count(img, kRed), 50 * 25);
  // With zero alpha the sprite leaves no trace, and the white background shows everywhere.
  sr->SetColor({1, 1, 1, 0});
  img = Shot();
  EXPECT_EQ(Count(img, kWhiteRGB), 100 * 100);
}

TEST_F(World2DRender, RotatedSpriteCoversItsDiamond) {
  auto* sr = AddSprite("s", {0, 0}, {100, 100}, kRed);
  sr->transform().SetLocalEulerAngles({0, 0, 45});
  CameraImage img = Shot();
  // A 50-pixel square turned 45 degrees: area 2500, corners at 50 +- 35.36.
  const int n = Count(img, kRed);
  // The slack is for the stepped edges, where a pixel is either fully red or not at all.
  EXPECT_NEAR(n, 2500, 80);
  EXPECT_EQ(At(img, 50, 50), kRed);
  // The pixel's centre is 0.5 + 32.5 = 33 from the middle, counting both axes, which is inside the
  // half diagonal of 35.36. The pixel at (27, 27) is at 22.5 + 22.5 = 45, so it lies outside.
  EXPECT_EQ(At(img, 50, 17), kRed);
  EXPECT_EQ(At(img, 27, 27), kWhiteRGB);  // the unrotated square's corner region
  // The corners reach 14.64 and 85.36. A pixel is covered when its centre is, so the first one is
  // 15 (centre 15.5) and the last one is 84 (centre 84.5).
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{15, 15, 85, 85}));
}

TEST_F(World2DRender, SpriteSizeFromPixelsPerUnitOrGiven) {
  auto* sr = AddSprite("s", {0.5f, 0.5f}, {50, 50}, kRed);
  sr->pixelsPerUnit = 50;  // now a whole unit
  EXPECT_EQ(Box(Shot(), kRed), (std::array<int, 4>{50, 0, 100, 50}));
  // A given size is in units and replaces the one worked out from the picture: 0.2 x 0.1 units are
  // 10 x 5 pixels.
  sr->SetSize({0.2f, 0.1f});
  sr->transform().SetLocalPosition({0.1f, 0.05f, 0});
  EXPECT_EQ(Box(Shot(), kRed), (std::array<int, 4>{50, 45, 60, 50}));
  // Back to the picture's size. pixelsPerUnit is still 50, so the sprite is one unit again, and
  // the scale of 0.5 makes it 25 pixels wide.
  sr->ResetSize();
  sr->transform().SetLocalPosition({0.25f, 0.25f, 0});
  sr->transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(Count(Shot(), kRed), 25 * 25);
}

TEST_F(World2DRender, ClearFlagsNothingStartsTransparentBlack) {
  AddSprite("s", {0.25f, 0.25f}, {50, 50}, kRed);
  // Without a clear the target still starts from a defined state. The image carries no alpha, so
  // transparent black reads as plain black.
  cam->clearFlags = CameraClearFlags::Nothing;
  CameraImage img = Shot();
  EXPECT_EQ(Count(img, kRed), 625);
  EXPECT_EQ(Count(img, kBlackRGB), 100 * 100 - 625);
}

TEST_F(World2DRender, BadSizeGivesAnEmptyImage) {
  // A zero or negative side yields an empty image instead of an error.
  EXPECT_TRUE(cam->RenderToTexture(*renderer, 0, 10).empty());
  EXPECT_TRUE(cam->RenderToTexture(*renderer, 10, -1).empty());
  // A later good size still works after a failure and after a size change.
  EXPECT_EQ(Shot(100, 100).width, 100);
  // The size differs from the shot before, so a target kept from that shot would give the wrong
  // number of bytes.
  EXPECT_EQ(Shot(64, 32).rgb.size(), 64u * 32u * 3u);
}

TEST_F(World2DRender, RenderToTextureWorksWithoutAnyRendererSet) {
  AddSprite("s", {0.25f, 0.25f}, {50, 50}, kRed);
  // This overload takes no renderer and has to find one itself. The test walks through its three
  // sources: none in the world, a WorldRenderer without an output, and one that was given a
  // renderer.
  CameraImage img = cam->RenderToTexture(100, 100);  // no world renderer: a private headless one
  EXPECT_EQ(Count(img, kRed), 625);
  WorldRenderer wr(world);  // a world renderer without an output: its own headless renderer
  img = cam->RenderToTexture(100, 100);
  EXPECT_EQ(Count(img, kRed), 625);
  wr.SetRenderer(renderer.get());
  // Compares addresses: once a renderer is set, offscreen shots use that very object and not a
  // second headless one.
  EXPECT_EQ(&wr.OffscreenRenderer(), renderer.get());
  EXPECT_EQ(Count(cam->RenderToTexture(100, 100), kRed), 625);
}

// The overload that fills a caller's image reports success as a bool, and a repeated shot of the
// same size must not reallocate.
TEST_F(World2DRender, RenderingIntoAnImageReusesItsPixels) {
  AddSprite("s", {0.25f, 0.25f}, {50, 50}, kRed);
  WorldRenderer wr(world);
  wr.SetRenderer(renderer.get());
  CameraImage img;
  ASSERT_TRUE(cam->RenderToTexture(100, 100, img));
  EXPECT_EQ(Count(img, kRed), 625);
  // The address is taken after the first shot, as the empty image has no storage before it.
  const uint8_t* pixels = img.rgb.data();
  ASSERT_TRUE(cam->RenderToTexture(100, 100, img));
  EXPECT_EQ(img.rgb.data(), pixels);  // the same storage, filled again
  EXPECT_EQ(Count(img, kRed), 625);
  // A failed shot also empties the image, so a caller cannot mistake the previous picture for a
  // new one.
  EXPECT_FALSE(cam->RenderToTexture(0, 100, img));
  EXPECT_TRUE(img.empty());
}

TEST_F(World2DRender, InterfaceElementsOnlyWhenAsked) {
  auto* canvasGo = GameObject::Create("BlackCanvas");
  canvasGo->AddComponent<Canvas>();
  // Both the canvas and the piece are put on layer 7. The full-size red element stays on the
  // default layer, so the mask has to filter interface elements one by one and not by their
  // canvas.
  canvasGo->SetLayer(7);
  auto* piece = GameObject::Create("piece", canvasGo);
  piece->SetLayer(7);
  piece->transform().SetSizeDelta({100, 100});
  piece->transform().SetAnchoredPosition({0, 0});
  auto* img = piece->AddComponent<Image>();
  img->SetColor({0, 0, 0, 1});
  auto* off = GameObject::Create("other layer", canvasGo);
  off->transform().SetSizeDelta({1080, 1920});
  off->AddComponent<Image>()->SetColor({1, 0, 0, 1});

  // Half the height is 960, so one world unit is one reference pixel, or 0.1 pixel in a 108 x 192
  // shot. The 100 x 100 piece becomes 10 x 10 pixels around the centre (54, 96).
  cam->orthographicSize = 960;  // sees the canvas as the screen does
  cam->cullingMask = 1u << 7;
  // The layer matches already, yet nothing shows until renderInterface is set.
  EXPECT_EQ(Count(Shot(108, 192), kBlackRGB), 0);
  cam->renderInterface = true;
  CameraImage shot = Shot(108, 192);
  EXPECT_EQ(Count(shot, kBlackRGB), 100);
  EXPECT_EQ(Box(shot, kBlackRGB), (std::array<int, 4>{49, 91, 59, 101}));
  EXPECT_EQ(Count(shot, kRed), 0);
  // The alpha of a group on the canvas object reaches the elements below it.
  canvasGo->AddComponent<CanvasGroup>()->SetAlpha(0);
  EXPECT_EQ(Count(Shot(108, 192), kBlackRGB), 0);
}

// Screen: 108 x 192 output of the 1080 x 1920 reference space, so 0.1 pixel per reference pixel.
TEST_F(World2DRender, ScreenCamerasDrawInDepthOrderEveryFrame) {
  WorldRenderer wr(world);
  wr.SetRenderer(renderer.get());
  AddSprite("s", {0, 0}, {25, 25}, kRed);  // 0.25 units = 240 reference pixels = 24 output pixels
  cam->backgroundColor = ToColor(kBlue);
  auto* other = GameObject::Create("Cover")->AddComponent<Camera>();
  other->backgroundColor = ToColor(kGreen);
  // This camera draws no object, but its clear still fills the screen, so its colour tells when it
  // was drawn.
  other->cullingMask = 0;

  // Runs one frame, which lets the WorldRenderer draw the cameras, then reads the output back and
  // drops every fourth byte so that Count and Box can take it.
  auto screen = [&] {
    world.Step(1.f / 60);
    auto rgba = renderer->ReadPixelsRGBA();
    CameraImage img{108, 192, {}};
    for (size_t i = 0; i < rgba.size(); i += 4) img.rgb.insert(img.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return img;
  };
  cam->depth = 0;
  other->depth = 1;  // drawn last: its clear covers everything
  EXPECT_EQ(Count(screen(), kGreen), 108 * 192);
  // Now the cover is drawn first and the clear of cam paints over it: the result is blue with the
  // red sprite, and no green is left.
  other->depth = -1;
  CameraImage img = screen();
  EXPECT_EQ(Count(img, kRed), 24 * 24);
  // The centre is (54, 96) and the sprite reaches 12 pixels each way.
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{42, 84, 66, 108}));
  EXPECT_EQ(Count(img, kBlue), 108 * 192 - 24 * 24);
  // The list is sorted by depth with the lowest first, which is also the drawing order.
  EXPECT_EQ(wr.Cameras().front(), other);
}

TEST_F(World2DRender, TargetTextureCameraRendersEachFrame) {
  WorldRenderer wr(world);
  wr.SetRenderer(renderer.get());
  // A camera with a target draws into it during the frame, so the test reads the texture after
  // Step and never calls Shot.
  cam->targetTexture = std::make_shared<gfx::RenderTarget>(*renderer, 100, 100);
  auto* sr = AddSprite("s", {0.25f, 0.25f}, {50, 50}, kRed);
  world.Step(1.f / 60);
  CameraImage img{100, 100, cam->targetTexture->ReadRGB()};
  EXPECT_EQ(Count(img, kRed), 625);
  EXPECT_EQ(Count(img, kWhiteRGB), 100 * 100 - 625);
  // Moving the sprite between frames shows that the texture is redrawn: its old place, x 50 to 75,
  // must be clear again.
  sr->transform().SetLocalPosition({-0.25f, 0.25f, 0});
  world.Step(1.f / 60);
  img.rgb = cam->targetTexture->ReadRGB();
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{25, 25, 50, 50}));
}

// --- Tile maps -------------------------------------------------------------------------------------

TEST(Tilemap, BoundsGrowAndCompress) {
  World world;
  auto* map = GameObject::Create("Map")->AddComponent<Tilemap>();
  EXPECT_EQ(map->cellBounds(), (BoundsInt{}));
  // A tile without a sprite still occupies its cell: it counts as used and grows the bounds.
  auto wall = std::make_shared<Tile>(Tile{"Labyrinth_Wall_Hor", nullptr, {}});
  auto path = std::make_shared<Tile>(Tile{"Labyrinth_Path", nullptr, {}});
  map->SetTile({0, 0}, wall);
  map->SetTile({10, 14}, wall);
  map->SetTile({-2, 3}, path);
  // Bounds are a corner and a size, not two corners. Cells from -2 to 10 make a width of 13, and
  // cells from 0 to 14 make a height of 15.
  EXPECT_EQ(map->cellBounds(), (BoundsInt{{-2, 0, 0}, {13, 15, 1}}));
  EXPECT_EQ(map->GetTile({-2, 3})->name, "Labyrinth_Path");
  EXPECT_EQ(map->GetTile({5, 5}), nullptr);
  EXPECT_EQ(map->GetUsedTilesCount(), 3);

  map->SetTile({-2, 3}, nullptr);
  EXPECT_FALSE(map->HasTile({-2, 3}));
  EXPECT_EQ(map->cellBounds().xMin(), -2);  // bounds only shrink when compressed
  map->CompressBounds();
  EXPECT_EQ(map->cellBounds(), (BoundsInt{{0, 0, 0}, {11, 15, 1}}));
  EXPECT_TRUE(map->cellBounds().Contains({10, 14}));
  // The far edge is excluded: the width of 11 from 0 ends at cell 10.
  EXPECT_FALSE(map->cellBounds().Contains({11, 14}));

  // Clearing everything also resets the bounds, unlike emptying a single cell. The next tile then
  // starts them afresh at (4, 4) instead of stretching them from an old corner.
  map->ClearAllTiles();
  EXPECT_EQ(map->GetUsedTilesCount(), 0);
  EXPECT_EQ(map->cellBounds(), (BoundsInt{}));
  map->SetTile({4, 4}, path);
  EXPECT_EQ(map->cellBounds(), (BoundsInt{{4, 4, 0}, {1, 1, 1}}));
}

TEST(Tilemap, TurnsBelongToTheCell) {
  World world;
  auto* map = GameObject::Create("Map")->AddComponent<Tilemap>();
  auto painted = std::make_shared<Tile>(Tile{"Labyrinth_Wall_90", nullptr, {}});
  auto skinned = std::make_shared<Tile>(Tile{"", SolidSprite({100, 100}), {}});
  map->SetQuarterTurns({1, 1}, 1);  // an empty cell keeps no turn
  EXPECT_EQ(map->GetQuarterTurns({1, 1}), 0);
  map->SetTile({1, 1}, painted);
  // Turns are kept as 0 to 3: 5 becomes 1 and -1 becomes 3. The expected value adds 4 before the
  // second remainder, because in C++ -1 % 4 is -1.
  for (int q : {1, 2, 3, 0, 5, -1}) {
    map->SetQuarterTurns({1, 1}, q);
    EXPECT_EQ(map->GetQuarterTurns({1, 1}), ((q % 4) + 4) % 4) << q;
  }
  // The matrix and the quarter turns are two views of one setting: a rotation of 90 degrees reads
  // back as one turn.
  map->SetTransformMatrix({1, 1}, gfx::Affine2D::Rotate(3.14159265f / 2));
  EXPECT_EQ(map->GetQuarterTurns({1, 1}), 1);
  gfx::Affine2D m = map->GetTransformMatrix({1, 1});
  map->SetTile({1, 1}, skinned);  // re-skinning keeps the turn
  EXPECT_EQ(map->GetTransformMatrix({1, 1}).b, m.b);
  EXPECT_EQ(map->GetQuarterTurns({1, 1}), 1);
  map->SetTile({1, 1}, nullptr);  // emptying drops it
  map->SetTile({1, 1}, skinned);
  EXPECT_EQ(map->GetQuarterTurns({1, 1}), 0);
}

TEST(Tilemap, CellAndWorldConversions) {
  World world;
  auto* go = GameObject::Create("Map");
  go->transform().SetLocalPosition({-3, 2, 0});
  auto* map = go->AddComponent<Tilemap>();
  // A cell's world position is its lower left corner, so cell (0, 0) sits at the object's own
  // position. The centre adds half a cell: -3 + 2.5 = -0.5 and 2 + 1.5 = 3.5.
  EXPECT_EQ(map->CellToWorld({0, 0}), (Vec3{-3, 2, 0}));
  EXPECT_EQ(map->GetCellCenterWorld({2, 1}), (Vec3{-0.5f, 3.5f, 0}));
  EXPECT_EQ(map->WorldToCell({-0.5f, 3.5f, 0}), (Vec3Int{2, 1, 0}));
  // Just below the origin the local point is (-0.01, -0.01). It must round down to cell -1;
  // cutting off the fraction would give 0 and make the cells at the origin twice as wide.
  EXPECT_EQ(map->WorldToCell({-3.01f, 1.99f, 0}), (Vec3Int{-1, -1, 0}));
  EXPECT_EQ(map->WorldToCell({-3, 2, 0}), (Vec3Int{0, 0, 0}));
  map->cellSize = {0.5f, 2, 0};
  EXPECT_EQ(map->CellToWorld({2, 1}), (Vec3{-2, 4, 0}));
  // The local point is (1.1, 3.9). Divided by the cell size that is 2.2 and 1.95, rounded down to
  // cell (2, 1).
  EXPECT_EQ(map->WorldToCell({-1.9f, 5.9f, 0}), (Vec3Int{2, 1, 0}));
}

TEST_F(World2DRender, TilemapDrawsEachCellWithItsTurn) {
  auto* go = GameObject::Create("Map");
  auto* map = go->AddComponent<Tilemap>();
  go->AddComponent<TilemapRenderer>();
  // Red on top, blue below; one cell = one unit = the upper-right 50 x 50 block of the image.
  auto tile = std::make_shared<Tile>(Tile{"piece", TwoColourSprite({100, 100}, kRed, kBlue, true), {}});
  // Cell (0, 0) spans world 0 to 1 on both axes, and the picture of 100 pixels fills it exactly.
  map->SetTile({0, 0}, tile);
  struct TurnCase {
    int quarterTurns;
    std::array<int, 4> redBox;
  };
  const TurnCase cases[] = {
      {0, {50, 0, 100, 25}},   // red on top
      {1, {50, 0, 75, 50}},    // anticlockwise: top goes left
      {2, {50, 25, 100, 50}},  // upside down
      {3, {75, 0, 100, 50}},   // clockwise: top goes right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quarterTurns);
    map->SetQuarterTurns({0, 0}, c.quarterTurns);
    CameraImage img = Shot();
    EXPECT_EQ(Box(img, kRed), c.redBox);
    // Half of the 50 x 50 cell at each turn. The counts also catch a tile that is drawn twice or
    // has a seam between its halves.
    EXPECT_EQ(Count(img, kRed), 1250);
    EXPECT_EQ(Count(img, kBlue), 1250);
  }
  // A second cell, and a cell with a tile without picture, which shows nothing.
  map->SetTile({-1, -1}, tile);
  map->SetTile({-1, 0}, std::make_shared<Tile>(Tile{"Labyrinth_Path", nullptr, {}}));
  CameraImage img = Shot();
  EXPECT_EQ(Count(img, kRed), 2500);
  EXPECT_EQ(Count(img, kWhiteRGB), 100 * 100 - 5000);
  // Cell (-1, -1) covers x 0 to 50 and y 50 to 100, so row 60 is in its top half. Red there means
  // that the last turn of cell (0, 0), which was 3, did not spread to its neighbour.
  EXPECT_EQ(At(img, 25, 60), kRed);  // cell (-1, -1) is unturned
}

// --- Lines ------------------------------------------------------------------------------------------

TEST_F(World2DRender, LinePixels) {
  auto* go = GameObject::Create("Line");
  auto* lr = go->AddComponent<LineRenderer>();
  // A width of 0.2 units at 50 pixels per unit is 10 pixels, centred on the line: rows 45 to 55.
  lr->startWidth = lr->endWidth = 0.2f;  // 10 pixels
  lr->SetColor(ToColor(kRed));
  const Vec3 pts[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
  lr->SetPositions(pts);
  CameraImage img = Shot();
  EXPECT_EQ(Count(img, kRed), 50 * 10);
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{25, 45, 75, 55}));

  // Round caps reach past both end points by half the width, which is 5 pixels, so x goes from 20
  // to 80. The straight middle part is unchanged.
  lr->numCapVertices = 90;
  lr->numCornerVertices = 90;
  img = Shot();
  const int rounded = Count(img, kRed);
  EXPECT_NEAR(rounded, 500 + 3.14159 * 25, 25);  // two half discs of radius 5
  EXPECT_EQ(Box(img, kRed), (std::array<int, 4>{20, 45, 80, 55}));

  // Local points follow the object; world points do not.
  go->transform().SetLocalPosition({0, 0.5f, 0});
  // Points are in world space by default, so moving the object leaves the line at row 45. With
  // local points the same 0.5 units lift it by 25 pixels to row 20.
  EXPECT_EQ(Box(Shot(), kRed)[1], 45);
  lr->useWorldSpace = false;
  EXPECT_EQ(Box(Shot(), kRed)[1], 20);
}

TEST_F(World2DRender, LineWithBendAndPositionEditing) {
  auto* lr = GameObject::Create("Line")->AddComponent<LineRenderer>();
  lr->startWidth = lr->endWidth = 0.2f;
  lr->SetColor(ToColor(kBlue));
  lr->SetPositionCount(1);
  lr->SetPosition(0, {-0.5f, -0.5f, 0});
  EXPECT_EQ(Count(Shot(), kBlue), 0);  // one point is no line
  // Growing the count keeps the point set before: the box below starts at x = 25 thanks to point
  // 0.
  lr->SetPositionCount(3);
  lr->SetPosition(1, {0.5f, -0.5f, 0});
  lr->SetPosition(2, {0.5f, 0.5f, 0});
  lr->SetPosition(7, {9, 9, 0});  // outside: ignored
  EXPECT_EQ(lr->positionCount(), 3);
  EXPECT_EQ(lr->GetPosition(2), (Vec3{0.5f, 0.5f, 0}));
  // Reading outside the line gives a zero vector, just as writing outside changes nothing.
  EXPECT_EQ(lr->GetPosition(3), (Vec3{}));
  CameraImage img = Shot();
  // An L of two 55 x 10 bars sharing the 10 x 10 outer corner square.
  EXPECT_EQ(Box(img, kBlue), (std::array<int, 4>{25, 25, 80, 80}));
  // Two bars of 550 pixels, less the 100 they share, make 1000.
  EXPECT_NEAR(Count(img, kBlue), 1000, 10);
  EXPECT_EQ(At(img, 78, 78), kBlue);  // the mitred outer corner is filled
  lr->SetPositionCount(0);
  EXPECT_EQ(Count(Shot(), kBlue), 0);
}

// --- Triggers ---------------------------------------------------------------------------------------

struct TriggerProbe : Component, ITriggerHandler2D {
  int enters = 0, stays = 0, exits = 0;
  std::vector<std::string> log;
  Collider2D* lastOther = nullptr;
  std::function<void(TriggerProbe&, Collider2D*)> onStay;
  void OnTriggerEnter2D(Collider2D* o) override {
    ++enters;
    log.push_back("enter");
    lastOther = o;
  }
  // The count goes up before onStay runs, so a hook that reads stays sees the number of the
  // current call.
  void OnTriggerStay2D(Collider2D* o) override {
    ++stays;
    lastOther = o;
    if (onStay) onStay(*this, o);
  }
  void OnTriggerExit2D(Collider2D* o) override {
    ++exits;
    log.push_back("exit");
    lastOther = o;
  }
};

// Destroys its own object from inside a callback. The counter lives outside the component, since
// the component is gone when the test reads it, and it is raised before the destruction because no
// member may be touched afterwards.
struct SelfDestroyer : Component, ITriggerHandler2D {
  int* calls = nullptr;
  void OnTriggerStay2D(Collider2D*) override {
    ++*calls;
    GameObject::DestroyImmediate(gameObject());
  }
};

// Fixture for overlap callbacks. The world is declared before physics, which is built on it, and
// so also outlives it.
class Triggers : public ::testing::Test {
 protected:
  Triggers() : physics(world) {}
  struct Body {
    GameObject* go;
    BoxCollider2D* box;
    TriggerProbe* probe;
  };
  // Builds an object with a box collider and a probe, by default a trigger of one unit. Two such
  // boxes at x = 0 and x = 0.5 overlap by half, the set-up that many tests below use.
  Body Make(const std::string& name, Vec2 pos, float angle = 0, bool trigger = true, Vec2 size = {1, 1}) {
    auto* go = GameObject::Create(name);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles({0, 0, angle});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return {go, box, go->AddComponent<TriggerProbe>()};
  }
  // One physics step per frame of 0.02 s.
  void Steps(int n) { world.Advance(0.02 * n, 0.02f); }

  World world;
  Physics2D physics;
};

TEST(Physics2DShapes, SeparatingAxisCases) {
  // Corners of a square with half the side and a turn in degrees. At 0 degrees they run from the
  // lower left to the upper left, upper right and lower right.
  auto box = [](Vec2 c, float half, float deg) {
    const float r = deg * 3.14159265f / 180, cs = std::cos(r) * half, sn = std::sin(r) * half;
    return std::array<Vec2, 4>{c + Vec2{-cs + sn, -sn - cs}, c + Vec2{-cs - sn, -sn + cs}, c + Vec2{cs - sn, sn + cs},
                               c + Vec2{cs + sn, sn - cs}};
  };
  struct Case {
    const char* name;
    std::array<Vec2, 4> a, b;
    bool overlap;
  };
  // The corner (0.5, 0.5) lies 0.7071 along the diagonal, and the turned square's edge is 0.5 from
  // its centre. That puts the centre at 1.2071 along the diagonal, so each coordinate is 1.2071 /
  // 1.4142 = 0.8536.
  const float touch45 = (1 + std::sqrt(0.5f)) / 2;  // a turned square's edge through the other's corner
  // Contact counts as overlap. In the case where bounds meet, the turned box's bounds start at 1.2
  // - 0.707 = 0.493, inside the first square, while its edge is 1.697 - 0.5 = 1.197 along the
  // diagonal, well past the corner at 0.707.
  const Case cases[] = {
      {"overlapping", box({0, 0}, 0.5f, 0), box({0.7f, 0.2f}, 0.5f, 0), true},
      {"apart", box({0, 0}, 0.5f, 0), box({1.2f, 0}, 0.5f, 0), false},
      {"edges touching", box({0, 0}, 0.5f, 0), box({1, 0.3f}, 0.5f, 0), true},
      {"one inside the other", box({0, 0}, 2, 0), box({0.5f, 0.5f}, 0.2f, 30), true},
      {"turned: corner touches an edge", box({0, 0}, 0.5f, 0), box({0.5f + std::sqrt(0.5f), 0}, 0.5f, 45), true},
      {"turned: bounds meet, shapes do not", box({0, 0}, 0.5f, 0), box({1.2f, 1.2f}, 0.5f, 45), false},
      {"turned: edge touches a corner", box({0, 0}, 0.5f, 0), box({touch45, touch45}, 0.5f, 45), true},
      {"turned: just apart", box({0, 0}, 0.5f, 0), box({touch45 + 0.01f, touch45 + 0.01f}, 0.5f, 45), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Physics2D::QuadsOverlap(c.a, c.b), c.overlap) << c.name;
    // The answer must not depend on which shape comes first.
    EXPECT_EQ(Physics2D::QuadsOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

TEST_F(Triggers, StayEveryStepAndExitOnceOnRotatedBoxes) {
  const float touch45 = (1 + std::sqrt(0.5f)) / 2;
  // One solid box and one trigger are enough for a pair, and both sides receive the callbacks.
  auto a = Make("a", {0, 0}, 0, false);
  auto b = Make("b", {touch45, touch45}, 45, true);
  Steps(10);
  EXPECT_EQ(physics.stepCount(), 10);
  for (auto* p : {a.probe, b.probe}) {
    EXPECT_EQ(p->enters, 1);
    // The step that brings the enter also brings the first stay, so ten steps give ten stays.
    EXPECT_EQ(p->stays, 10);
    EXPECT_EQ(p->exits, 0);
  }
  EXPECT_EQ(a.probe->lastOther, b.box);
  EXPECT_EQ(b.probe->lastOther, a.box);
  EXPECT_TRUE(physics.IsTouching(a.box, b.box));

  // Shifting both coordinates by 0.01 opens a gap of about 0.014. Five steps apart must still give
  // a single exit and no more stays.
  b.go->transform().SetLocalPosition({touch45 + 0.01f, touch45 + 0.01f, 0});
  Steps(5);
  for (auto* p : {a.probe, b.probe}) {
    EXPECT_EQ(p->stays, 10);
    EXPECT_EQ(p->exits, 1);
    EXPECT_EQ(p->log, (std::vector<std::string>{"enter", "exit"}));
  }
  EXPECT_FALSE(physics.IsTouching(a.box, b.box));
  // Back again: a new overlap with its own enter.
  b.go->transform().SetLocalPosition({touch45, touch45, 0});
  Steps(1);
  EXPECT_EQ(a.probe->enters, 2);
  EXPECT_EQ(a.probe->stays, 11);
}

TEST_F(Triggers, MovingFromOneColliderToAnotherExitsBeforeItStays) {
  auto slot1 = Make("slot1", {0, 0}, 0, false);
  auto slot2 = Make("slot2", {3, 0}, 0, false);
  auto frag = Make("frag", {0.2f, 0}, 30, true);
  // Writes the stays into the log with the other object's name, so that their place among enters
  // and exits can be checked.
  frag.probe->onStay = [](TriggerProbe& p, Collider2D* other) { p.log.push_back("stay " + other->gameObject()->name()); };
  Steps(1);
  // Jumps from one slot to the other between two steps, so a single step has to end the old
  // overlap and begin the new one.
  frag.go->transform().SetLocalPosition({3.2f, 0, 0});
  Steps(1);
  // The last word of a step is the overlap that holds now.
  EXPECT_EQ(frag.probe->log, (std::vector<std::string>{"enter", "stay slot1", "exit", "enter", "stay slot2"}));
  EXPECT_EQ(slot1.probe->exits, 1);
  EXPECT_EQ(slot2.probe->enters, 1);
}

TEST_F(Triggers, PairsNeedATriggerAndTwoObjects) {
  auto solidA = Make("solidA", {0, 0}, 0, false);
  auto solidB = Make("solidB", {0.5f, 0}, 0, false);
  Steps(3);
  EXPECT_EQ(solidA.probe->stays, 0);
  EXPECT_EQ(solidB.probe->stays, 0);
  // A second, trigger collider on solidA's own object pairs with solidB but not with solidA's box.
  auto* extra = solidA.go->AddComponent<BoxCollider2D>();
  // Two solid boxes gave no callbacks above. Now the extra box is a trigger, and two steps give
  // exactly two stays per side; a pair with the box on its own object would have raised solidA's
  // count.
  extra->isTrigger = true;
  Steps(2);
  EXPECT_EQ(solidA.probe->stays, 2);
  EXPECT_EQ(solidB.probe->stays, 2);
  EXPECT_EQ(solidB.probe->lastOther, extra);
}

TEST_F(Triggers, ScaledAndParentedBoxesUseTheirWorldOutline) {
  auto parent = GameObject::Create("Board");
  parent->transform().SetLocalScale({100, 100, 1});  // interface-like units
  auto a = Make("a", {0, 0});
  // With false the local values are kept, so the parent's scale of 100 applies to the box: 0.01 *
  // 100 is one unit, from -0.5 to 0.5.
  a.go->SetParent(parent, false);
  a.box->size = {0.01f, 0.01f};  // one world unit
  auto b = Make("b", {1.2f, 0});
  Steps(1);
  EXPECT_EQ(b.probe->stays, 0);
  // The offset is scaled as well: 0.005 * 100 = 0.5, which moves the box to span 0 to 1.
  a.box->offset = {0.005f, 0};  // reaches to 1.0 now, b starts at 0.7
  Steps(1);
  EXPECT_EQ(b.probe->stays, 1);
}

TEST_F(Triggers, DisableDeactivateAndScaleToNothingEndTheOverlap) {
  struct Case {
    const char* name;
    std::function<void(Triggers::Body&)> end;
    std::function<void(Triggers::Body&)> undo;
    // Exits expected on the changed object's own probe: 1 while the probe can still be called, 0
    // when its object is inactive or the probe itself is disabled. The untouched side gets its
    // exit in each case.
    int exitsOnChangedSide;
  };
  const Case cases[] = {
      {"collider disabled", [](Body& b) { b.box->SetEnabled(false); }, [](Body& b) { b.box->SetEnabled(true); }, 1},
      {"object deactivated", [](Body& b) { b.go->SetActive(false); }, [](Body& b) { b.go->SetActive(true); }, 0},
      {"handler disabled too", [](Body& b) { b.box->SetEnabled(false); b.probe->SetEnabled(false); },
       [](Body& b) { b.box->SetEnabled(true); b.probe->SetEnabled(true); }, 0},
      {"scaled to nothing", [](Body& b) { b.go->transform().SetLocalScale({0, 1, 1}); },
       [](Body& b) { b.go->transform().SetLocalScale({1, 1, 1}); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto keep = Make("keep", {0, 0});
    auto change = Make("change", {0.5f, 0});
    Steps(2);
    c.end(change);
    // More than one step, to show that the exit comes once and is not repeated.
    Steps(3);
    EXPECT_EQ(keep.probe->stays, 2);
    EXPECT_EQ(keep.probe->exits, 1);
    // The collider still exists here, so the exit can name it, unlike after a destruction.
    EXPECT_EQ(keep.probe->lastOther, change.box);
    EXPECT_EQ(change.probe->exits, c.exitsOnChangedSide);
    EXPECT_EQ(change.probe->stays, 2);
    // Undoing the change counts as a new overlap, with a second enter and a stay in the same step.
    c.undo(change);
    Steps(1);
    EXPECT_EQ(keep.probe->enters, 2);
    EXPECT_EQ(keep.probe->stays, 3);
    GameObject::DestroyImmediate(keep.go);
    GameObject::DestroyImmediate(change.go);
    // One step with both objects gone, so that their ended pair is dealt with before the next case
    // begins.
    Steps(1);
  }
}

TEST_F(Triggers, DestructionDuringOverlapNeverCallsTheDestroyedSide) {
  struct Case {
    const char* name;
    bool immediate;
  };
  for (const Case c : {Case{"deferred", false}, Case{"immediate", true}}) {
    SCOPED_TRACE(c.name);
    auto keep = Make("keep", {0, 0});
    auto doomed = Make("doomed", {0.5f, 0});
    // A Ref turns false when its component is destroyed, so it can be checked where the raw
    // pointer would dangle.
    Ref<TriggerProbe> doomedProbe(doomed.probe);
    int doomedStaysBefore = -1;
    // The survivor's handler destroys the other object in the middle of a step's dispatch; the
    // other one's stay of that same step is still queued and must not run.
    bool destroyRequested = false;
    int lateCalls = 0;
    // Adds 1 for a stay that arrives after the destruction was requested, and 0 for those before
    // it.
    doomed.probe->onStay = [&](TriggerProbe&, Collider2D*) { lateCalls += destroyRequested; };
    keep.probe->onStay = [&, immediate = c.immediate](TriggerProbe& self, Collider2D* other) {
      // Acts in the third step, when both sides have had two full steps of stays.
      if (self.stays != 3) return;
      destroyRequested = true;
      doomedStaysBefore = doomedProbe->stays;
      if (immediate) GameObject::DestroyImmediate(other->gameObject());
      else GameObject::Destroy(other->gameObject());
    };
    Steps(5);
    EXPECT_FALSE(doomedProbe);
    EXPECT_EQ(lateCalls, 0);
    // Starts at -1, so a 2 also proves that the hook ran.
    EXPECT_EQ(doomedStaysBefore, 2);  // keep's stays run first, as keep's collider is older
    EXPECT_EQ(keep.probe->stays, 3);
    EXPECT_EQ(keep.probe->exits, 1);
    EXPECT_EQ(keep.probe->lastOther, nullptr);  // the other side is gone by the exit
    // The hook refers to locals of this loop pass, so its object has to go before they do.
    GameObject::DestroyImmediate(keep.go);
  }
}

TEST_F(Triggers, DestroyedBetweenStepsAndSelfDestruction) {
  auto keep = Make("keep", {0, 0});
  auto gone = Make("gone", {0.5f, 0});
  // Taken before the destruction, since gone.probe itself must not be used afterwards.
  Ref<TriggerProbe> goneProbe(gone.probe);
  Steps(2);
  GameObject::Destroy(gone.go);  // marked now, removed at the end of the frame
  Steps(2);
  EXPECT_FALSE(goneProbe);
  EXPECT_EQ(keep.probe->exits, 1);

  // A handler that destroys its own object at once: no further calls on it, the other side exits.
  auto* self = GameObject::Create("self");
  self->AddComponent<BoxCollider2D>()->isTrigger = true;
  auto* first = self->AddComponent<SelfDestroyer>();
  auto* second = self->AddComponent<SelfDestroyer>();  // queued behind the first: must not run
  Ref<SelfDestroyer> firstRef(first), secondRef(second);
  int calls = 0;
  // Both components share one counter, so a call to the second would show up as 2.
  first->calls = second->calls = &calls;
  Steps(3);
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(calls, 1);
  // One enter and one exit for each of the two partners, gone and self.
  EXPECT_EQ(keep.probe->enters, 2);
  EXPECT_EQ(keep.probe->exits, 2);
}

TEST_F(Triggers, StepTimingFollowsGameTime) {
  auto a = Make("a", {0, 0});
  Make("b", {0.5f, 0});
  // The frames and the physics steps have different lengths, so some frames run no step. What
  // counts is the total: 1.0 s / 0.02 s = 50.
  world.Advance(1.0, 1.f / 60);  // 60 frames, 50 steps of 0.02 s
  EXPECT_EQ(physics.stepCount(), 50);
  EXPECT_EQ(a.probe->stays, 50);
  // With game time stopped, frames still pass but no physics step runs.
  world.time().timeScale = 0;
  world.Frames(10);
  EXPECT_EQ(physics.stepCount(), 50);
  world.time().timeScale = 1;
  // Zero does not mean endless steps: it ties physics to the frame, so 7 frames add 7.
  physics.fixedDeltaTime = 0;  // one step per frame
  world.Frames(7, 1.f / 60);
  EXPECT_EQ(physics.stepCount(), 57);
  physics.fixedDeltaTime = 0.02f;
  // One second would need 50 steps. The limit cuts that to 3, and the total goes from 57 to 60.
  physics.maxStepsPerFrame = 3;
  world.Step(1.0f);  // a long frame runs at most three steps
  EXPECT_EQ(physics.stepCount(), 60);
  EXPECT_EQ(a.probe->stays, 60);
}

// The body's settings are stored, but it is not moved and its overlaps are reported as before.
TEST_F(Triggers, RigidbodySettingsAreKept) {
  auto a = Make("a", {0, 0});
  auto* rb = a.go->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  rb->constraints = RigidbodyConstraints2D::FreezeAll;
  rb->gravityScale = 0;
  Make("b", {0.5f, 0});
  Steps(2);
  EXPECT_EQ(a.go->transform().position(), (Vec3{0, 0, 0}));  // nothing moves
  EXPECT_EQ(a.probe->stays, 2);
  // The second argument names the bits that must all be present. X and Y together satisfy
  // FreezePosition, while X alone does not.
  EXPECT_TRUE(HasConstraints(rb->constraints, RigidbodyConstraints2D::FreezeRotation));
  EXPECT_TRUE(HasConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezePositionY,
                             RigidbodyConstraints2D::FreezePosition));
  EXPECT_FALSE(HasConstraints(RigidbodyConstraints2D::FreezePositionX, RigidbodyConstraints2D::FreezePosition));
}

TEST_F(Triggers, FitToRectCoversAnInterfaceElement) {
  auto* go = GameObject::Create("frag");
  go->transform().SetSizeDelta({200, 100});
  go->transform().SetPivot({0, 0});
  auto* box = go->AddComponent<BoxCollider2D>();
  // With the pivot in the lower left corner the rectangle spans 0 to 200 and 0 to 100, so the box
  // needs its centre at (100, 50). With a pivot in the middle the offset would be zero.
  box->FitToRect();
  EXPECT_EQ(box->size, (Vec2{200, 100}));
  EXPECT_EQ(box->offset, (Vec2{100, 50}));
  auto c = box->WorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right, the same order as in the shape test
  // above.
  EXPECT_EQ(c[0], (Vec2{0, 0}));
  EXPECT_EQ(c[2], (Vec2{200, 100}));
}

}  // namespace
