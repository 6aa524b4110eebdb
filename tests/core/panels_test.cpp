// Panels, tap binding, the object pool and guide steps.
#include <gtest/gtest.h>

#include "core/AudioMgr.h"
#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/GuideStep.h"
#include "core/ObjectPool.h"
#include "core/framework_fixture.h"
#include "engine/ui/build.h"
#include "engine/ui/image.h"

using namespace Core;
namespace ui = engine::ui;

namespace {
struct PanelTest : ::testing::Test {
  testing_support::Framework fw;
  engine::GameObject* canvas = fw.Canvas();
  PanelTest() { ZefGL::AudioMgr().OnInit(); }
};
}  // namespace

TEST_F(PanelTest, BindEventOnAPlainElementMakesItTappableWithOneClickSound) {
  auto* go = ui::Rect("plain", canvas, {0, 0}, {200, 200});
  int runs = 0;
  ViewExtension::BindEvent(go, [&] { ++runs; });
  EXPECT_NE(go->GetComponent<EmptyRaycast>(), nullptr);
  fw.Tap({540, 960});
  EXPECT_EQ(runs, 1);
  fw.world.Frames(2);  // the click sound loads on a later frame
  EXPECT_EQ(ZefGL::AudioMgr().workCount(), 1u);
  EXPECT_EQ(ZefGL::AudioMgr().playing().front()->source().clip()->name().find("Btn") != std::string::npos, true);
}

TEST_F(PanelTest, BindEventWithoutSoundAndOnANullButton) {
  auto* go = ui::Rect("quiet", canvas, {0, 0}, {200, 200});
  int runs = 0;
  ViewExtension::BindEvent(go, [&] { ++runs; }, false);
  fw.Tap({540, 960});
  fw.world.Frames(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ZefGL::AudioMgr().workCount(), 0u);
  try {
    ViewExtension::BindEvent(static_cast<engine::Button*>(nullptr), [] {});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "BindEvent button is null");
  }
}

TEST_F(PanelTest, SetHideKeepsTheElementActiveButUntappable) {
  auto* go = ui::Rect("hid", canvas, {0, 0}, {200, 200});
  int runs = 0;
  ViewExtension::BindEvent(go, [&] { ++runs; }, false);
  ViewExtension::SetHide(go);
  EXPECT_TRUE(go->activeInHierarchy());
  fw.Tap({540, 960});
  EXPECT_EQ(runs, 0);
  ViewExtension::SetShowState(go, true);
  fw.Tap({540, 960});
  EXPECT_EQ(runs, 1);
}

TEST_F(PanelTest, GetComFindsByPathAndLogsWhenMissing) {
  auto* a = ui::Rect("a", canvas, {0, 0}, {10, 10});
  auto* b = ui::Rect("b", a, {0, 0}, {10, 10});
  auto* img = b->AddComponent<engine::Image>();
  EXPECT_EQ(ViewExtension::GetCom<engine::Image>(a, "b"), img);
  engine::LogCapture log;
  EXPECT_EQ(ViewExtension::GetCom<engine::Text>(a, "b"), nullptr);
  EXPECT_TRUE(log.Contains("a not Text component!"));
}

TEST_F(PanelTest, ObjectPoolReusesFreedObjects) {
  auto& pool = ObjectPool::Ins();
  int made = 0;
  auto factory = [&](engine::GameObject* parent) {
    ++made;
    return ui::Rect("tmpl", parent, {0, 0}, {10, 10});
  };
  auto* first = pool.CreateObject("tip", factory, canvas, {1, 2, 0});
  auto* second = pool.CreateObject("tip", factory, canvas, {3, 4, 0});
  EXPECT_NE(first, second);
  pool.CollectObject(first);
  auto* third = pool.CreateObject("tip", factory, canvas, {5, 6, 0});
  EXPECT_EQ(third, first);
  EXPECT_TRUE(third->activeSelf());
  EXPECT_FLOAT_EQ(third->transform().localPosition().x, 5);
  EXPECT_EQ(third->name(), "tip");
  EXPECT_EQ(made, 2);
  pool.Clear("never-used");
  pool.ClearAll();
}

TEST_F(PanelTest, DelayedCollectHidesLaterAndSkipsAClearedObject) {
  auto& pool = ObjectPool::Ins();
  auto factory = [](engine::GameObject* parent) { return ui::Rect("t", parent, {0, 0}, {10, 10}); };
  auto* a = pool.CreateObject("late", factory, canvas, {});
  pool.CollectObject(a, 0.5f);
  fw.world.Advance(0.4);
  EXPECT_TRUE(a->activeSelf());
  fw.world.Advance(0.1);
  EXPECT_FALSE(a->activeSelf());
  auto* b = pool.CreateObject("gone", factory, canvas, {});
  pool.CollectObject(b, 0.5f);
  pool.Clear("gone");
  fw.world.Advance(1);  // the destroyed object is never touched (ASan)
  EXPECT_EQ(pool.Count("gone"), 0u);
  pool.ClearAll();
}

namespace {
struct GuideTest : PanelTest {
  engine::GameObject* overlay;
  GuideTest() {
    overlay = ui::Stretch("overlay", canvas);
    ui::AddImage(overlay, nullptr, {0, 0, 0, 0.5f});
    overlay->AddComponent<GuidePostEvent>();
  }
  // An element under the overlay with a button and a guide step for `steps`.
  std::pair<GuideStep*, int*> Target(const std::string& name, std::vector<int> steps, int* counter) {
    auto* go = ui::Rect(name, canvas, {0, 0}, {300, 300});
    go->SetAsFirstSibling();  // drawn under the overlay
    ui::AddImage(go, nullptr);
    auto* btn = go->AddComponent<engine::Button>();
    btn->onClick.Add([counter] { ++*counter; });
    auto* step = go->AddComponent<GuideStep>();
    step->eventAccepter = btn;
    step->CurStepCount = std::move(steps);
    step->OnInit();
    return {step, counter};
  }
  void Step(int n) { ZefGL::Sys().Notify(EGuide::OnOneStepStart, Payload::Of(n)); }
};
}  // namespace

TEST_F(GuideTest, HighlightFollowsItsSteps) {
  int taps = 0;
  auto [step, _] = Target("card", {2, 3}, &taps);
  auto* img = step->gameObject()->GetComponent<engine::Image>();
  Step(1);
  EXPECT_FALSE(step->isActivity());
  EXPECT_FALSE(img->drawOnTop());
  Step(2);
  EXPECT_TRUE(step->isActivity());
  EXPECT_TRUE(img->drawOnTop());
  Step(3);
  EXPECT_EQ(step->curGuideProgress(), 3);
  EXPECT_TRUE(img->drawOnTop());
  Step(4);
  EXPECT_FALSE(img->drawOnTop());
  EXPECT_FALSE(step->isActivity());
}

TEST_F(GuideTest, TapOnOverlayRunsTheActiveStepsButtonAndRaisesTheNextStep) {
  int taps = 0;
  Target("card", {0}, &taps);
  std::vector<int> raised;
  struct Rec {
    std::vector<int>* out;
    void On(const Payload& p) { out->push_back(p.Get<0, int>()); }
  } rec{&raised};
  ZefGL::Sys().RegHandler(EGuide::OnOneStepStart, Handler::Of(&rec, &Rec::On));
  fw.Tap({540, 960});  // inactive: nothing
  EXPECT_EQ(taps, 0);
  Step(0);
  raised.clear();
  fw.Tap({540, 960});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(raised, (std::vector<int>{1}));
  fw.Tap({540, 960});  // step 1: no longer active
  EXPECT_EQ(taps, 1);
  ZefGL::Sys().UnRegHandler(EGuide::OnOneStepStart, Handler::Of(&rec, &Rec::On));
}

TEST_F(GuideTest, TwoStepsUnderOneTapAreBothHandledAndFinishedStopsListening) {
  int a = 0, b = 0;
  // The first raises step 1, which the second also belongs to, so it is still active for its turn.
  auto [sa, _a] = Target("a", {0}, &a);
  auto [sb, _b] = Target("b", {0, 1}, &b);
  Step(0);
  engine::LogCapture log;
  fw.Tap({540, 960});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log.Count("点击到了引导对象"), 2);
  EXPECT_EQ(sb->curGuideProgress(), 2);
  ZefGL::Sys().Notify(EGuide::GuideFinished);
  Step(0);
  EXPECT_FALSE(sa->isActivity());
  EXPECT_FALSE(sb->isActivity());
}

TEST_F(GuideTest, AStepAddedToAHiddenElementLeavesNoHandlerWhenRemoved) {
  auto* go = ui::Rect("hidden", canvas, {0, 0}, {100, 100});
  go->SetActive(false);
  auto* step = go->AddComponent<GuideStep>();
  step->CurStepCount = {0};
  step->OnInit();
  size_t before = ZefGL::Sys().HandlerCount(EGuide::OnOneStepStart);
  engine::GameObject::DestroyImmediate(step);  // never woke, so no destroy hook: the handler must still go
  EXPECT_EQ(ZefGL::Sys().HandlerCount(EGuide::OnOneStepStart), before - 1);
  Step(0);  // ASan would report a call into the freed step
}

// A step whose tap sets something going that must finish first (a ball's fall) starts the next step
// only when told; taps meanwhile press nothing, and a start that comes after the step died is dropped.
TEST_F(GuideTest, ADeferredNextStepStartsWhenItsWorkIsDoneAndNotBefore) {
  int taps = 0;
  GuideStep* step = Target("tube", {0, 1}, &taps).first;
  std::vector<std::function<void()>> held;
  step->deferNextStep = [&held](std::function<void()> startNext) { held.push_back(std::move(startNext)); };
  std::vector<int> raised;
  struct Rec {
    std::vector<int>* out;
    void On(const Payload& p) { out->push_back(p.Get<0, int>()); }
  } rec{&raised};
  ZefGL::Sys().RegHandler(EGuide::OnOneStepStart, Handler::Of(&rec, &Rec::On));
  Step(0);
  raised.clear();
  fw.Tap({540, 960});
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(raised.empty()) << "step 1 began at the tap";
  ASSERT_EQ(held.size(), 1u);
  fw.Tap({540, 960});  // still step 0's work: not a second step
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(held.size(), 1u);
  held[0]();
  EXPECT_EQ(raised, (std::vector<int>{1}));
  held[0]();  // a second call starts nothing
  EXPECT_EQ(raised, (std::vector<int>{1}));
  fw.Tap({540, 960});  // step 1 is its own too: the next tap is a step again
  EXPECT_EQ(taps, 2);
  ASSERT_EQ(held.size(), 2u);
  engine::GameObject::DestroyImmediate(step->gameObject());
  held[1]();  // its element is gone: nothing starts (and ASan sees no use of the freed step)
  EXPECT_EQ(raised, (std::vector<int>{1}));
  ZefGL::Sys().UnRegHandler(EGuide::OnOneStepStart, Handler::Of(&rec, &Rec::On));
}
