// The guide bubble's tail: under or over the target's centre, on the side facing it, kept clear of
// the corners, or the bubble moved over when asked to; hidden without a target.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/GuideBubble.h"
#include "engine/ui/build.h"
#include "tests/core/framework_fixture.h"

namespace ui = engine::ui;

namespace {
struct GuideBubbleTest : ::testing::Test {
  testing_support::Framework fw;
  engine::GameObject* canvas = fw.Canvas();

  // A 600 x 200 bubble in the middle of the screen, its tail and body as the guides build them.
  Core::GuideBubble* Bubble() {
    auto* go = ui::Rect("bubble", canvas, {0, 0}, {600, 200});
    auto* bubble = go->AddComponent<Core::GuideBubble>();
    bubble->tail = ui::Rect("tail", go, {0, 0}, {120, 100});
    ui::Stretch("body", go);
    return bubble;
  }
};

struct Case {
  const char* name;
  engine::Vec2 target;  // the target's middle, from the bubble's
  bool slide;
  float tailX;          // the tail's middle from the bubble's, after any slide
  bool up;
  float bubbleMovedX;
};

const Case kCases[] = {
    {"above, within reach", {120, 500}, false, 120, true, 0},
    {"below, within reach", {-150, -400}, false, -150, false, 0},
    {"above, right of the reach", {420, 300}, false, 300 - Core::GuideBubble::kEdgeMargin, true, 0},
    {"below, left of the reach", {-500, -300}, false, -300 + Core::GuideBubble::kEdgeMargin, false, 0},
    {"left of the reach, sliding", {-500, -300}, true, -300 + Core::GuideBubble::kEdgeMargin, false,
     -500 + 300 - Core::GuideBubble::kEdgeMargin},
    {"within reach, sliding: the bubble stays", {60, 400}, true, 60, true, 0},
};
}  // namespace

TEST_F(GuideBubbleTest, TheTailFollowsItsTargetOnTheFacingSide) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* bubble = Bubble();
    bubble->slide = c.slide;
    auto* target = ui::Rect("target", canvas, c.target, {80, 80});
    const engine::Vec3 before = bubble->transform().localPosition();
    bubble->PointAt(target);
    auto* tail = bubble->tail.get();
    ASSERT_TRUE(tail->activeSelf());
    EXPECT_NEAR(bubble->transform().localPosition().x - before.x, c.bubbleMovedX, 0.01f);
    const engine::Vec3 at = tail->transform().localPosition();
    EXPECT_NEAR(at.x, c.tailX, 0.01f);
    const float turn = tail->transform().localEulerAngles().z;
    if (c.up) {
      EXPECT_NEAR(turn, 0, 0.01f);
      EXPECT_NEAR(at.y, 100 + Core::GuideBubble::kAboveTop, 0.01f);
    } else {
      EXPECT_NEAR(turn, 180, 0.01f);
      EXPECT_NEAR(at.y, -100 + Core::GuideBubble::kBelowBottom, 0.01f);
    }
    // Where it stands it stays: a second frame changes nothing.
    bubble->Follow();
    EXPECT_NEAR(tail->transform().localPosition().x, at.x, 0.01f);
    EXPECT_NEAR(bubble->transform().localPosition().x - before.x, c.bubbleMovedX, 0.01f);
    engine::GameObject::Destroy(bubble->gameObject());
    engine::GameObject::Destroy(target);
    fw.world.Frames(1);
  }
}

TEST_F(GuideBubbleTest, TheTailFollowsAMovingTargetAndHidesWhenItIsGone) {
  auto* bubble = Bubble();
  auto* target = ui::Rect("target", canvas, {100, 400}, {80, 80});
  bubble->PointAt(target);
  fw.world.Frames(1);
  target->transform().SetAnchoredPosition({-80, -400});
  fw.world.Frames(1);
  auto* tail = bubble->tail.get();
  EXPECT_NEAR(tail->transform().localPosition().x, -80, 0.01f);
  EXPECT_NEAR(tail->transform().localEulerAngles().z, 180, 0.01f);
  engine::GameObject::Destroy(target);
  fw.world.Frames(2);
  EXPECT_FALSE(tail->activeSelf());
  bubble->PointAt(nullptr);
  EXPECT_FALSE(tail->activeSelf());
}
