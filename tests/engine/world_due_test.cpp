// When a world next needs a frame: what a sleeping window waits for, and that one step over the whole
// wait gives what frames at the frame rate would have given.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/game_object.h"
#include "engine/scheduler.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "engine/world2d/collider2d.h"
#include "engine/world2d/physics2d.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.f / 60.f;
constexpr double kNever = std::numeric_limits<double>::infinity();

class Busy : public Component {
 public:
  int updates = 0;
 protected:
  void Update() override { ++updates; }
};
class Quiet : public Component {};
class Timed : public Component {
 public:
  double next = 0.7;
  double NextUpdateIn() const override { return next; }
 protected:
  void Update() override {}
};

Routine WaitSeconds(double s, bool real) {
  if (real) co_await WaitForSecondsRealtime(s);
  else co_await WaitForSeconds(s);
}
Routine EveryFrame() {
  for (;;) co_await NextFrame();
}
Routine WaitCondition() { co_await WaitUntil([] { return false; }); }
Routine EndOfFrameThenLong(int* stage) {
  co_await WaitForEndOfFrame();
  *stage = 1;  // changes things after the frame was drawn
  co_await WaitForSeconds(5);
  *stage = 2;
}
}  // namespace

TEST(WorldDue, EachKindOfPendingWorkSaysWhenItNeedsAFrame) {
  struct Case {
    const char* name;
    std::function<void(World&, GameObject*)> make;
    double due;  // seconds of real time, one frame after it was made
  };
  const double f = kFrame;
  const Case cases[] = {
      {"nothing at all", [](World&, GameObject*) {}, kNever},
      {"a 2 s timer", [](World& w, GameObject* o) { w.scheduler().After(o, 2, [] {}); }, 2 - f},
      {"a 2 s timer at half speed", [](World& w, GameObject* o) { w.time().timeScale = 0.5f; w.scheduler().After(o, 2, [] {}); }, 4 - f},
      {"a game-time timer with time halted", [](World& w, GameObject* o) { w.time().timeScale = 0; w.scheduler().After(o, 2, [] {}); }, kNever},
      {"a real-time timer with time halted",
       [](World& w, GameObject* o) { w.time().timeScale = 0; w.scheduler().After(o, 2, [] {}, true); }, 2 - f},
      {"the sooner of two timers",
       [](World& w, GameObject* o) { w.scheduler().After(o, 3, [] {}); w.scheduler().After(o, 1.25, [] {}); }, 1.25 - f},
      {"a timer of a destroyed owner",
       [](World& w, GameObject* o) { auto* gone = GameObject::Create("gone", o); w.scheduler().After(gone, 1, [] {}); GameObject::DestroyImmediate(gone); },
       kNever},
      {"a routine waiting 1.5 s", [](World& w, GameObject* o) { w.scheduler().StartRoutine(o, WaitSeconds(1.5, false)); }, 1.5 - f},
      {"a routine waiting 1.5 real s with time halted",
       [](World& w, GameObject* o) { w.time().timeScale = 0; w.scheduler().StartRoutine(o, WaitSeconds(1.5, true)); }, 1.5 - f},
      {"a routine that waits a frame at a time", [](World& w, GameObject* o) { w.scheduler().StartRoutine(o, EveryFrame()); }, 0},
      {"a routine waiting on a condition", [](World& w, GameObject* o) { w.scheduler().StartRoutine(o, WaitCondition()); }, 0},
      {"a watcher", [](World& w, GameObject* o) { w.scheduler().EveryFrame(o, [] {}); }, 0},
      {"a playing tween", [](World&, GameObject* o) { DOLocalMoveX(o, 100, 1); }, 0},
      {"a paused tween", [](World&, GameObject* o) { DOLocalMoveX(o, 100, 1)->Pause(); }, kNever},
      {"a component with an Update", [](World&, GameObject* o) { o->AddComponent<Busy>(); }, 0},
      {"a component without one", [](World&, GameObject* o) { o->AddComponent<Quiet>(); }, kNever},
      {"a component that knows its next update", [](World&, GameObject* o) { o->AddComponent<Timed>(); }, 0.7},
      {"a component with an Update on a hidden object",
       [](World&, GameObject* o) { GameObject::Create("hidden", o)->AddComponent<Busy>()->gameObject()->SetActive(false); }, kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto* owner = GameObject::Create("owner");
    w.Step(kFrame);
    c.make(w, owner);
    w.Step(kFrame);  // what was made has started and seen its first frame
    const double due = w.SecondsUntilDue();
    if (std::isinf(c.due)) EXPECT_TRUE(std::isinf(due)) << due;
    else EXPECT_NEAR(due, c.due, 1e-4);
  }
}

TEST(WorldDue, OneStepOverTheWholeWaitFiresWhatFramesWouldHaveFired) {
  World w;
  auto* owner = GameObject::Create("owner");
  std::vector<int> fired;
  w.scheduler().After(owner, 2, [&] { fired.push_back(1); });
  w.scheduler().After(owner, 3.5, [&] { fired.push_back(2); });
  w.Step(kFrame);
  // Woken early (an event), the step covers what passed and nothing fires before its time.
  w.Step(1.2f);
  EXPECT_TRUE(fired.empty());
  double due = w.SecondsUntilDue();
  EXPECT_NEAR(due, 2 - kFrame - 1.2, 1e-4);
  w.Step(static_cast<float>(due + 0.0005));
  EXPECT_EQ(fired, std::vector<int>{1});
  due = w.SecondsUntilDue();
  EXPECT_NEAR(due, 1.5, 1e-3);  // the second timer alone: not bunched up with the first
  w.Step(static_cast<float>(due + 0.0005));
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_TRUE(std::isinf(w.SecondsUntilDue()));
  EXPECT_NEAR(w.time().time, 3.5 + 0.0005, 1e-4);  // the clock kept up with the time slept
}

TEST(WorldDue, NewObjectsAndChangesAfterTheDrawNeedTheNextFrame) {
  World w;
  auto* owner = GameObject::Create("owner");
  w.Step(kFrame);
  ASSERT_TRUE(std::isinf(w.SecondsUntilDue()));
  // A component waiting for its Start.
  owner->AddComponent<Quiet>();
  EXPECT_EQ(w.SecondsUntilDue(), 0);
  w.Step(kFrame);
  EXPECT_TRUE(std::isinf(w.SecondsUntilDue()));
  // A routine that changed things at the end of the frame: they are drawn in the next one, after which
  // only its long wait remains.
  int stage = 0;
  w.scheduler().StartRoutine(owner, EndOfFrameThenLong(&stage));
  w.Step(kFrame);
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(w.SecondsUntilDue(), 0);
  w.Step(kFrame);
  EXPECT_NEAR(w.SecondsUntilDue(), 5 - kFrame, 1e-4);
  // A destruction waiting for the end of the frame, and a scene load.
  GameObject::Destroy(GameObject::Create("doomed"));
  EXPECT_EQ(w.SecondsUntilDue(), 0);
  w.Step(kFrame);
  w.Step(kFrame);
  w.RegisterScene("next", [] {});
  w.LoadScene("next");
  EXPECT_EQ(w.SecondsUntilDue(), 0);
}

TEST(WorldDue, AComponentWithoutAnUpdateIsNotCalledEveryFrame) {
  World w;
  auto* o = GameObject::Create("o");
  auto* busy = o->AddComponent<Busy>();
  o->AddComponent<Quiet>();
  w.Frames(10);
  EXPECT_EQ(busy->updates, 10);
  EXPECT_EQ(w.SecondsUntilDue(), 0);
  busy->SetEnabled(false);
  EXPECT_TRUE(std::isinf(w.SecondsUntilDue()));
}

TEST(WorldDue, InputAndCollidersKeepTheWorldAwake) {
  World w;
  UISystem ui(w);
  Physics2D physics(w);
  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* button = GameObject::Create("button", canvas);
  button->transform().SetSizeDelta({200, 200});
  button->AddComponent<Image>();
  w.Frames(2);
  ASSERT_TRUE(std::isinf(w.SecondsUntilDue()));
  ui.QueuePointerDown({540, 960});
  EXPECT_EQ(w.SecondsUntilDue(), 0) << "queued input";
  w.Step(kFrame);
  EXPECT_EQ(w.SecondsUntilDue(), 0) << "a finger held down";
  ui.QueuePointerUp({540, 960});
  w.Step(kFrame);
  EXPECT_TRUE(std::isinf(w.SecondsUntilDue()));
  // Colliders: trigger contacts are reported every physics step.
  auto* body = GameObject::Create("body");
  body->AddComponent<BoxCollider2D>()->isTrigger = true;
  w.Frames(3);
  EXPECT_EQ(w.SecondsUntilDue(), 0);
  GameObject::Destroy(body);
  w.Frames(3);
  EXPECT_TRUE(std::isinf(w.SecondsUntilDue()));
}
