// The scene root and canvas every game's builder starts from.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameScene.h"
#include "core/framework_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

using namespace Core;

namespace {
// Notes whether the canvas was already awake when the root's own hooks first ran.
struct SeesCanvas : engine::Component {
  engine::GameObject* canvas = nullptr;
  bool sawActive = false;
  int awakes = 0;
  // The state must be read here and now: after Wake has finished the canvas is active whatever the
  // order was.
  void Awake() override {
    ++awakes;
    sawActive = canvas && canvas->activeInHierarchy();
  }
};
}  // namespace

TEST(GameScene, BeginBuildsRootCanvasAndBackgroundAllAsleep) {
  testing_support::Framework fw;
  auto bg = std::make_shared<engine::Sprite>();
  GameScene s = GameScene::Begin(bg);
  ASSERT_EQ(fw.world.FindRoot("Main"), s.root);
  ASSERT_EQ(fw.world.FindRoot("Canvas"), s.canvas);
  // Both are built inactive, so that a builder can add and fill in components before their Awake
  // runs.
  EXPECT_FALSE(s.root->activeSelf());
  EXPECT_FALSE(s.canvas->activeSelf());
  // Root first, then its canvas: the tree dump lists them in that order.
  const auto& roots = fw.world.roots();
  // Gives the position among the roots, or -1 if absent. The two lookups above have already
  // established that both objects are there.
  auto at = [&](engine::GameObject* go) {
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == go) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at(s.root), at(s.canvas));

  auto* canvas = s.canvas->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 0);
  EXPECT_EQ(s.canvas->transform().sizeDelta().x, engine::Canvas::kWidth);
  EXPECT_EQ(s.canvas->transform().sizeDelta().y, engine::Canvas::kHeight);

  // The count is asserted first, since GetChild(0) needs a child.
  ASSERT_EQ(s.canvas->childCount(), 1);
  auto* bgGo = s.canvas->GetChild(0);
  EXPECT_EQ(bgGo->name(), "BG");
  auto* image = bgGo->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite(), bg);
  EXPECT_FALSE(image->raycastTarget());  // the background never swallows a touch
}

TEST(GameScene, WakeOpensTheCanvasBeforeTheRootsHooksRun) {
  testing_support::Framework fw;
  // A scene may begin without a background sprite.
  GameScene s = GameScene::Begin(nullptr);
  auto* probe = s.root->AddComponent<SeesCanvas>();
  // Set while the root is still asleep. Had AddComponent run Awake at once, the probe would have
  // seen a null canvas, which the count of 0 below rules out.
  probe->canvas = s.canvas;
  EXPECT_EQ(probe->awakes, 0);
  s.Wake();
  EXPECT_EQ(probe->awakes, 1);
  EXPECT_TRUE(probe->sawActive);
  EXPECT_TRUE(s.root->activeInHierarchy());
  EXPECT_TRUE(s.canvas->activeInHierarchy());
}

// Unlike the canvas made by Begin, this one gets no background child. Its order of -50 sorts it
// before the scene canvas at 0, and it too starts asleep.
TEST(GameScene, ExtraCanvasKeepsItsNameAndOrder) {
  testing_support::Framework fw;
  auto* go = MakeSceneCanvas("BlackCanvas", -50);
  EXPECT_EQ(fw.world.FindRoot("BlackCanvas"), go);
  EXPECT_FALSE(go->activeSelf());
  ASSERT_NE(go->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(go->GetComponent<engine::Canvas>()->sortingOrder, -50);
  EXPECT_EQ(go->childCount(), 0);
}
