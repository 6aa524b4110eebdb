// Interface ray casts, taps versus drags, buttons, toggles and layouts, without a renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/gfx/text_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

using namespace engine;

namespace {
class UITest : public ::testing::Test {
 protected:
  UITest() : ui(world) {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  GameObject* Box(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    auto* go = GameObject::Create(name, parent);
    go->transform().SetSizeDelta(size);
    go->transform().SetAnchoredPosition(pos);
    go->AddComponent<Image>();
    return go;
  }
  std::vector<std::string> Names(Vec2 canvasPoint) {
    std::vector<std::string> out;
    for (auto& h : ui.RaycastAll(canvasPoint)) out.push_back(h.gameObject->name());
    return out;
  }
  void Tap(Vec2 screen) {
    ui.QueuePointerDown(screen);
    world.Step(0.016f);
    ui.QueuePointerUp(screen);
    world.Step(0.016f);
  }
  // A small picture drawn as a window draws: unchanged frames skipped, changed ones mended.
  std::unique_ptr<gfx::Renderer> WindowLike() {
    auto r = gfx::Renderer::CreateHeadless(108, 192);
    ui.SetRenderer(r.get());
    ui.SetSkipUnchangedFrames(true);
    return r;
  }
  // The scene drawn whole, afresh, on a picture of its own; `shown` stays the renderer.
  std::vector<uint8_t> DrawnAfresh(gfx::Renderer* shown, int w, int h) {
    auto whole = gfx::Renderer::CreateHeadless(w, h);
    ui.SetRenderer(whole.get());
    ui.Render();
    ui.SetRenderer(shown);
    return whole->ReadPixelsRGBA();
  }
  World world;
  UISystem ui;
  GameObject* canvas;
};

struct DragProbe : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  std::vector<std::string> events;
  Vec2 moved;
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    moved = moved + e.delta;
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};
}  // namespace

TEST_F(UITest, RaycastReturnsEveryHitTopmostFirst) {
  auto* back = Box("back", canvas, {0, 0}, {400, 400});
  Box("front", back, {50, 0}, {100, 100});
  Box("other", canvas, {300, 300}, {50, 50});
  EXPECT_EQ(Names({50, 0}), (std::vector<std::string>{"front", "back"}));
  EXPECT_EQ(Names({-150, 0}), (std::vector<std::string>{"back"}));
  EXPECT_TRUE(Names({500, -900}).empty());
}

TEST_F(UITest, InactiveScaledToZeroAndNonTargetsAreNotHit) {
  auto* a = Box("a", canvas, {0, 0}, {100, 100});
  auto* b = Box("b", canvas, {0, 0}, {100, 100});
  auto* c = Box("c", canvas, {0, 0}, {100, 100});
  b->SetActive(false);
  c->transform().SetLocalScale({0, 0, 0});
  EXPECT_EQ(Names({0, 0}), (std::vector<std::string>{"a"}));
  a->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_TRUE(Names({0, 0}).empty());
  c->transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(Names({0, 0}), (std::vector<std::string>{"c"}));
}

TEST_F(UITest, RotatedAndScaledElementsHitTheirOwnShape) {
  auto* r = Box("r", canvas, {0, 0}, {200, 20});
  r->transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(Names({0, 90}), (std::vector<std::string>{"r"}));
  EXPECT_TRUE(Names({90, 0}).empty());
}

TEST_F(UITest, AlphaThresholdIgnoresTransparentPixels) {
  // 2x1 picture: left pixel transparent, right opaque.
  uint8_t px[8] = {255, 0, 0, 0, 255, 0, 0, 255};
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = gfx::Texture::FromRGBA(2, 1, px);
  sprite->size = {2, 1};
  auto* go = Box("pic", canvas, {0, 0}, {200, 100});
  auto* img = go->GetComponent<Image>();
  img->SetSprite(sprite);
  EXPECT_EQ(Names({-50, 0}).size(), 1u);
  img->SetAlphaHitTestMinimumThreshold(0.5f);
  EXPECT_TRUE(Names({-50, 0}).empty());
  EXPECT_EQ(Names({50, 0}).size(), 1u);
}

TEST_F(UITest, TapClicksButtonOnceAndNotWhenInteractableOff) {
  auto* go = Box("btn", canvas, {0, 0}, {200, 100});
  auto* btn = go->AddComponent<Button>();
  int clicks = 0;
  btn->onClick.Add([&] { ++clicks; });
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  btn->SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  btn->SetInteractable(true);
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ReleaseElsewhereIsNoTap) {
  auto* go = Box("btn", canvas, {0, 0}, {200, 100});
  int clicks = 0;
  go->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  ui.QueuePointerDown({540, 960});
  ui.QueuePointerUp({540, 1500});
  world.Step(0.016f);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UITest, DragOverAButtonGoesToTheDragHandlerNotTheButton) {
  auto* list = Box("list", canvas, {0, 0}, {600, 600});
  auto* probe = list->AddComponent<DragProbe>();
  auto* go = Box("btn", list, {0, 0}, {200, 100});
  int clicks = 0;
  go->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  ui.QueuePointerDown({540, 960});
  ui.QueuePointerMove({540, 940});
  ui.QueuePointerMove({540, 900});
  ui.QueuePointerUp({540, 900});
  world.Step(0.016f);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  EXPECT_FLOAT_EQ(probe->moved.y, 60);  // screen up is canvas +y
  // A small wobble stays a tap.
  ui.QueuePointerDown({540, 960});
  ui.QueuePointerMove({543, 962});
  ui.QueuePointerUp({543, 962});
  world.Step(0.016f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ToggleFlipsAndNotifies) {
  auto* go = Box("t", canvas, {0, 0}, {100, 100});
  auto* check = GameObject::Create("check", go);
  auto* t = go->AddComponent<Toggle>();
  t->SetGraphic(check);
  std::vector<bool> seen;
  t->onValueChanged.Add([&](bool v) { seen.push_back(v); });
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(check->activeSelf());
}

TEST_F(UITest, GridAndHorizontalLayouts) {
  auto* grid = GameObject::Create("grid", canvas);
  grid->transform().SetSizeDelta({300, 300});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->constraintCount = 2;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 3; ++i) cells.push_back(GameObject::Create("c" + std::to_string(i), grid));
  cells[1]->SetActive(false);  // inactive children take no cell
  ui.LayoutNow();
  EXPECT_FLOAT_EQ(cells[0]->transform().localPosition().x, -150 + 50);
  EXPECT_FLOAT_EQ(cells[0]->transform().localPosition().y, 150 - 25);
  EXPECT_FLOAT_EQ(cells[2]->transform().localPosition().x, -150 + 160);
  EXPECT_FLOAT_EQ(cells[2]->transform().size().y, 50);

  auto* row = GameObject::Create("row", canvas);
  row->transform().SetSizeDelta({500, 100});
  row->AddComponent<HorizontalLayoutGroup>()->spacing = 20;
  auto* a = GameObject::Create("a", row);
  a->transform().SetSizeDelta({100, 40});
  auto* b = GameObject::Create("b", row);
  b->transform().SetSizeDelta({60, 40});
  ui.LayoutNow();
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, -90 + 50);  // row of 180 centred
  EXPECT_FLOAT_EQ(b->transform().localPosition().x, -90 + 120 + 30);
}

namespace {

// A window that skips unchanged frames draws only what changed, at once; a scene that keeps
// moving is drawn every frame.
TEST_F(UITest, UnchangedFramesAreNotDrawnUntilSomethingChanges) {
  auto r = WindowLike();
  auto* box = Box("box", canvas, {0, 0}, {200, 200});
  auto drawnOver = [&](int frames) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
      world.Step(0.016f);
      drawn += ui.frameDrawn();
    }
    return drawn;
  };
  EXPECT_EQ(drawnOver(1), 1);  // the first frame
  EXPECT_EQ(drawnOver(5), 0);
  box->GetComponent<Image>()->SetColor({1, 0, 0, 1});
  EXPECT_EQ(drawnOver(1), 1);
  EXPECT_EQ(r->ReadPixelsRGBA()[(96 * 108 + 54) * 4 + 1], 0) << "the new colour is on the screen";
  EXPECT_EQ(drawnOver(3), 0);
  box->transform().SetAnchoredPosition({1, 0});
  EXPECT_EQ(drawnOver(1), 1);
  ui.Invalidate();  // a window event: shown again, resized
  EXPECT_EQ(drawnOver(2), 1);
  // Moving every frame: drawn every frame, for longer than the probing stays on every frame.
  int drawn = 0;
  for (int i = 0; i < 100; ++i) {
    box->transform().SetAnchoredPosition({static_cast<float>(i % 7), 0});
    drawn += drawnOver(1);
  }
  EXPECT_EQ(drawn, 100);
  // Coming to rest, it falls idle within eight frames.
  drawnOver(8);
  EXPECT_EQ(drawnOver(8), 0);
  box->GetComponent<Image>()->SetColor({0, 0, 1, 1});
  EXPECT_EQ(drawnOver(1), 1);
  // Without the option every frame is drawn.
  ui.SetSkipUnchangedFrames(false);
  EXPECT_EQ(drawnOver(3), 3);
  ui.SetRenderer(nullptr);
}

// A frame that changed in one place is drawn again only there; what the window then holds is,
// pixel for pixel, the whole frame drawn afresh, through moves, fades, overlaps and clips.
TEST_F(UITest, AFrameMendedWhereItChangedEqualsTheWholeFrame) {
  auto r = WindowLike();
  auto* back = Box("back", canvas, {0, 0}, {1080, 1920});
  back->GetComponent<Image>()->SetColor({0.9f, 0.8f, 0.7f, 1});
  auto* mover = Box("mover", canvas, {-200, 300}, {150, 120});
  mover->GetComponent<Image>()->SetColor({0.2f, 0.5f, 0.9f, 1});
  auto* glass = Box("glass", canvas, {-150, 280}, {300, 200});
  glass->GetComponent<Image>()->SetColor({1, 1, 1, 0.4f});
  auto* far = Box("far", canvas, {300, -600}, {100, 100});
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a small move under a translucent box", [&] { mover->transform().SetAnchoredPosition({-190.5f, 303.25f}); }},
      {"a fade", [&] { glass->GetComponent<Image>()->SetColor({1, 1, 1, 0.7f}); }},
      {"a move across the screen", [&] { mover->transform().SetAnchoredPosition({250, -500}); }},
      {"hidden", [&] { far->SetActive(false); }},
      {"shown again", [&] { far->SetActive(true); }},
      {"turned", [&] { far->transform().SetLocalEulerAngles({0, 0, 17}); }},
  };
  world.Step(0.016f);
  ASSERT_TRUE(ui.frameDrawn());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    world.Step(0.016f);
    EXPECT_TRUE(ui.frameDrawn());
    const auto a = r->ReadPixelsRGBA(), b = DrawnAfresh(r.get(), 108, 192);
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); i += 4) differ += std::memcmp(&a[i], &b[i], 4) != 0;
    EXPECT_EQ(differ, 0u);
  }
  ui.SetRenderer(nullptr);
}

// Probed always in one colour, drawn in another: a drawing that strays from its probe.
struct Fickle : Image {
  Color drawn{0.8f, 0.1f, 0.3f, 1};
  void Draw(const UIDrawContext& ctx) override {
    SetColor(ctx.renderer->probing() ? Color{0.1f, 0.6f, 0.2f, 1} : drawn);
    Image::Draw(ctx);
  }
};

// A panel over a scene at rest draws only itself: the scene under it comes from the frame kept of
// it. Whatever changes, under the panel or over it, every frame equals the whole frame drawn afresh.
TEST_F(UITest, APanelOverASceneAtRestEqualsTheWholeFrame) {
  auto r = WindowLike();
  auto* back = Box("back", canvas, {0, 0}, {1080, 1920});
  back->GetComponent<Image>()->SetColor({0.9f, 0.8f, 0.7f, 1});
  auto* tile = Box("tile", canvas, {-200, 300}, {500, 400});
  tile->GetComponent<Image>()->SetColor({0.2f, 0.5f, 0.9f, 1});
  auto* panel = GameObject::Create("panel", canvas);
  panel->transform().SetSizeDelta({1080, 1920});
  auto* dim = Box("dim", panel, {0, 0}, {1080, 1920});
  dim->GetComponent<Image>()->SetColor({0, 0, 0, 0.5f});
  auto* rays = Box("rays", panel, {0, 100}, {700, 700});
  rays->GetComponent<Image>()->SetColor({1, 0.9f, 0.3f, 0.8f});
  auto* window = Box("window", panel, {0, -100}, {600, 500});
  window->GetComponent<Image>()->SetColor({1, 1, 1, 1});
  panel->SetActive(false);
  auto frame = [&] { world.Step(0.016f); };
  for (int i = 0; i < 4; ++i) frame();  // drawn, then at rest
  float turn = 0;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool fits;  // the frame begins as the kept one did: only the rest of it is drawn
  };
  const Step steps[] = {
      {"a panel opens over the scene at rest", [&] { panel->SetActive(true); }, true},
      {"its top turns", [&] { rays->transform().SetLocalEulerAngles({0, 0, turn += 7}); }, true},
      {"and turns", [&] { rays->transform().SetLocalEulerAngles({0, 0, turn += 7}); }, true},
      // The kept frame had come to hold the dim as well.
      {"its dim fades", [&] { dim->GetComponent<Image>()->SetColor({0, 0, 0, 0.6f}); }, false},
      {"the dim at rest, the top turning", [&] { rays->transform().SetLocalEulerAngles({0, 0, turn += 7}); }, true},
      {"and turning", [&] { rays->transform().SetLocalEulerAngles({0, 0, turn += 7}); }, true},
      {"the scene under it changes", [&] { tile->GetComponent<Image>()->SetColor({0.9f, 0.2f, 0.2f, 1}); }, false},
      {"the top turns again", [&] { rays->transform().SetLocalEulerAngles({0, 0, turn += 7}); }, true},
      {"the window moves over the top",
       [&] { window->transform().SetAnchoredPosition({30, 50}); }, true},
      {"the panel closes", [&] { panel->SetActive(false); }, false},
      {"at rest again", [] {}, true},
      {"the panel opens again", [&] { panel->SetActive(true); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    frame();
    EXPECT_EQ(r->layerFits(), step.fits);
    const auto a = r->ReadPixelsRGBA(), b = DrawnAfresh(r.get(), 108, 192);
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); i += 4) differ += std::memcmp(&a[i], &b[i], 4) != 0;
    EXPECT_EQ(differ, 0u);
  }
  // A drawing under the panel that strays from its probe: the frame is drawn again, in full.
  auto* fickle = GameObject::Create("fickle", canvas);
  fickle->transform().SetSizeDelta({200, 200});
  fickle->transform().SetAnchoredPosition({-350, -700});  // clear of the window and the rays
  fickle->SetSiblingIndex(1);
  auto* strays = fickle->AddComponent<Fickle>();
  panel->SetActive(false);
  for (int i = 0; i < 6; ++i) frame();
  ASSERT_TRUE(r->layerFits());
  strays->drawn = {0.1f, 0.2f, 0.9f, 1};
  panel->SetActive(true);
  frame();
  EXPECT_EQ(r->ReadPixelsRGBA(), DrawnAfresh(r.get(), 108, 192));
  ui.SetRenderer(nullptr);
}

// A scene that kept moving is probed only now and then; once its bottom comes to rest under a
// moving top, every frame is probed again and drawn over the kept bottom, and still equals the
// whole frame drawn afresh.
TEST_F(UITest, AMovingTopOverABottomComeToRestIsDrawnOverTheKeptBottom) {
  auto r = WindowLike();
  auto* back = Box("back", canvas, {0, 0}, {1080, 1920});
  auto* top = Box("top", canvas, {0, 0}, {300, 300});
  top->GetComponent<Image>()->SetColor({0.2f, 0.5f, 0.9f, 0.7f});
  for (int i = 0; i < 40; ++i) {  // everything moving: past the frames that are all probed
    back->GetComponent<Image>()->SetColor({0.5f + 0.01f * static_cast<float>(i), 0.8f, 0.7f, 1});
    top->transform().SetLocalEulerAngles({0, 0, static_cast<float>(i)});
    world.Step(0.016f);
  }
  int overKept = 0;
  for (int i = 0; i < 16; ++i) {
    top->transform().SetLocalEulerAngles({0, 0, 50.f + static_cast<float>(i)});
    world.Step(0.016f);
    ASSERT_TRUE(ui.frameDrawn());
    overKept += r->layerFits();
    ASSERT_EQ(r->ReadPixelsRGBA(), DrawnAfresh(r.get(), 108, 192)) << "frame " << i;
  }
  EXPECT_GE(overKept, 14) << "all but the first, which finds the bottom at rest and keeps it";
  ui.SetRenderer(nullptr);
}

// A hidden panel's texts are laid out in the first frame with nothing to draw; its first showing
// then lays out nothing, and shows what a fresh frame shows. A panel destroyed before is skipped.
TEST_F(UITest, AHiddenPanelsTextsAreLaidOutInAnIdleFrame) {
  auto r = WindowLike();
  Box("back", canvas, {0, 0}, {1080, 1920})->GetComponent<Image>()->SetColor({0.9f, 0.8f, 0.7f, 1});
  auto* gone = GameObject::Create("gone", canvas);
  auto* panel = GameObject::Create("panel", canvas);
  for (GameObject* root : {gone, panel}) {
    auto* label = GameObject::Create("label", root);
    label->transform().SetSizeDelta({800, 200});
    auto* text = label->AddComponent<Text>();
    text->SetText(root == gone ? "不会出现" : "挑战成功");
    text->SetFontSize(80);
    root->SetActive(false);
  }
  gfx::TextRenderer& fonts = Text::Fonts();
  if (!fonts.HasFonts()) GTEST_SKIP() << "no font on this machine";
  world.Step(0.016f);  // drawn
  ui.PrepareTextsWhenIdle(*gone);
  ui.PrepareTextsWhenIdle(*panel);
  GameObject::DestroyImmediate(gone);
  const size_t before = fonts.cacheEntries();
  world.Step(0.016f);  // nothing changed: the panel's text is laid out
  EXPECT_EQ(fonts.cacheEntries(), before + 1);
  panel->SetActive(true);
  world.Step(0.016f);
  ASSERT_TRUE(ui.frameDrawn());
  EXPECT_EQ(fonts.cacheEntries(), before + 1) << "its first showing laid out nothing more";
  EXPECT_EQ(r->ReadPixelsRGBA(), DrawnAfresh(r.get(), 108, 192));
  ui.SetRenderer(nullptr);
}

// A window drawn by our own rasteriser lays only the changed pixels on its framebuffer; what the
// window then shows is the whole frame drawn afresh, with the bars beside it repeating the frame's
// edge, through moves at the edge, fades and a resize.
TEST_F(UITest, ASoftwareWindowShowsTheWholeFrameAfterEachMend) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("MINDLOFT_RENDERER", "software", 1);
  auto r = gfx::Renderer::CreateWindowed("test", 200, 192, false);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->software());
  EXPECT_FALSE(r->pacedByPresent());
  ui.SetRenderer(r.get());
  ui.SetSkipUnchangedFrames(true);
  auto* back = Box("back", canvas, {0, 0}, {1080, 1920});
  back->GetComponent<Image>()->SetColor({0.9f, 0.8f, 0.7f, 1});
  auto* edge = Box("edge", canvas, {-480, 0}, {120, 300});  // on the frame's left edge
  edge->GetComponent<Image>()->SetColor({0.2f, 0.5f, 0.9f, 1});
  auto* glass = Box("glass", canvas, {200, -400}, {300, 200});
  glass->GetComponent<Image>()->SetColor({1, 1, 1, 0.4f});
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first frame", [] {}},
      {"a move along the edge", [&] { edge->transform().SetAnchoredPosition({-480, 350}); }},
      {"a fade inside", [&] { glass->GetComponent<Image>()->SetColor({1, 1, 1, 0.8f}); }},
      {"wider: bars grow", [&] { SDL_SetWindowSize(r->window(), 260, 192); ui.Invalidate(); }},
      {"taller: bars above and below", [&] { SDL_SetWindowSize(r->window(), 108, 260); ui.Invalidate(); }},
      {"a move off the edge", [&] { edge->transform().SetAnchoredPosition({0, 0}); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    world.Step(0.016f);
    ASSERT_TRUE(ui.frameDrawn());
    r->Present();
    const gfx::ScreenRect vp = r->ReferenceViewport();
    const int fw = static_cast<int>(vp.w + 0.5f), fh = static_cast<int>(vp.h + 0.5f);
    const int dx = static_cast<int>(vp.x + 0.5f), dy = static_cast<int>(vp.y + 0.5f);
    const auto want = DrawnAfresh(r.get(), fw, fh);
    SDL_Surface* shown = SDL_GetWindowSurface(r->window());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    size_t differ = 0;
    for (int y = 0; y < shown->h; ++y)
      for (int x = 0; x < shown->w; ++x) {
        const int fx = std::clamp(x - dx, 0, fw - 1), fy = std::clamp(y - dy, 0, fh - 1);
        const uint8_t* w = &want[(static_cast<size_t>(fy) * fw + fx) * 4];
        const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch)[x];
        differ += (p & 0xFFFFFFu) != (uint32_t{w[0]} << 16 | uint32_t{w[1]} << 8 | w[2]);
      }
    EXPECT_EQ(differ, 0u);
  }
  ui.SetRenderer(nullptr);
  r.reset();
  unsetenv("MINDLOFT_RENDERER");
  unsetenv("SDL_VIDEODRIVER");
}

// The choice can be forced either way; a window through SDL's renderer is paced by its vsync.
TEST(RendererChoice, TheEnvironmentPicksTheWindowsRasteriser) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const auto& [choice, software] : {std::pair{"software", true}, std::pair{"gpu", false}}) {
    SCOPED_TRACE(choice);
    setenv("MINDLOFT_RENDERER", choice, 1);
    auto r = gfx::Renderer::CreateWindowed("test", 108, 192, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->software(), software);
    EXPECT_EQ(r->pacedByPresent(), !software);
  }
  unsetenv("MINDLOFT_RENDERER");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace

// What the draw order reports is what a frame shows: a graphic drawn on top covers a later cover,
// and a faded one is not drawn at all.
TEST_F(UITest, DrawOrderIsTreeOrderWithTheOnTopPassLast) {
  auto r = gfx::Renderer::CreateHeadless(108, 192);
  ui.SetRenderer(r.get());
  auto* lit = Box("lit", canvas, {0, 0}, {400, 400});
  auto* cover = Box("cover", canvas, {0, 0}, {1080, 1920});
  auto* faded = Box("faded", canvas, {0, 0}, {100, 100});
  lit->GetComponent<Image>()->SetColor({1, 0, 0, 1});
  cover->GetComponent<Image>()->SetColor({0, 0, 1, 1});
  faded->AddComponent<CanvasGroup>()->SetAlpha(0);
  auto names = [&] {
    std::vector<std::string> out;
    for (const Graphic* g : ui.DrawOrder()) out.push_back(g->gameObject()->name());
    return out;
  };
  auto centreRed = [&] {
    world.Step(0.016f);
    return r->ReadPixelsRGBA()[(96 * 108 + 54) * 4];
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"lit", "cover"}));
  EXPECT_EQ(centreRed(), 0);
  lit->GetComponent<Image>()->SetDrawOnTop(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"cover", "lit"}));
  EXPECT_EQ(centreRed(), 255);
  ui.SetRenderer(nullptr);
}
