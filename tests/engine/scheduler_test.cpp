// Timers, watchers and routines: owner-bound, exact on a fixed clock, halted by time scale 0.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"

using namespace engine;

namespace {
// Each push marks a point the routine has reached, so a test can tell which wait it is held at.
// The vector belongs to the caller and must outlive the routine.
Routine Steps(std::vector<std::string>* out) {
  out->push_back("begin");
  co_await NextFrame();
  out->push_back("next");
  co_await WaitForSeconds(0.5);
  out->push_back("half");
  co_await WaitForEndOfFrame();
  out->push_back("eof");
}

Routine Fails() {
  co_await NextFrame();
  // Thrown after a wait, so the error surfaces while the world steps and not inside StartRoutine.
  throw std::runtime_error("routine broke");
}

Routine Until(bool* flag, bool* done) {
  // The pointer is copied into the condition, which therefore sees later changes the test makes to
  // its own flag.
  co_await WaitUntil([flag] { return *flag; });
  *done = true;
}

Routine Real(bool* done) {
  co_await WaitForSecondsRealtime(0.25);
  *done = true;
}
}  // namespace

TEST(Scheduler, TimerFiresExactlyAfterItsDelay) {
  World w;
  auto* owner = GameObject::Create("o");
  int fired = 0;
  w.scheduler().After(owner, 0.5, [&] { ++fired; });
  w.Advance(0.49);
  EXPECT_EQ(fired, 0);
  w.Advance(0.01);
  EXPECT_EQ(fired, 1);
  w.Advance(1.0);
  EXPECT_EQ(fired, 1);
}

TEST(Scheduler, TimerOfDestroyedOwnerNeverRuns) {
  World w;
  auto* owner = GameObject::Create("o");
  bool fired = false;
  w.scheduler().After(owner, 0.5, [&] { fired = true; });
  w.Advance(0.2);
  // Destroyed at 0.2 of the 0.5 seconds. The pending timer must leave the scheduler as well as
  // stay silent, hence the size check.
  GameObject::Destroy(owner);
  w.Advance(1.0);
  EXPECT_FALSE(fired);
  EXPECT_EQ(w.scheduler().size(), 0u);
}

TEST(Scheduler, OwnerlessTimerAlwaysFires) {
  World w;
  bool fired = false;
  w.scheduler().After(nullptr, 0.1, [&] { fired = true; });
  w.Advance(0.1);
  EXPECT_TRUE(fired);
}

TEST(Scheduler, TimeScaleZeroHaltsGameTimeOnly) {
  World w;
  bool game = false, real = false, routine = false;
  w.scheduler().After(nullptr, 0.25, [&] { game = true; });
  // The last argument makes this timer count real time, so it runs on while timeScale is 0.
  w.scheduler().After(nullptr, 0.25, [&] { real = true; }, true);
  w.scheduler().StartRoutine(nullptr, Real(&routine));
  w.time().timeScale = 0;
  w.Advance(1.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  EXPECT_TRUE(routine);
  w.time().timeScale = 1;
  // The halted second counted for nothing: the game timer still needs its whole 0.25.
  w.Advance(0.25);
  EXPECT_TRUE(game);
}

TEST(Scheduler, RoutineWaitsInOrder) {
  World w;
  std::vector<std::string> out;
  auto* host = GameObject::Create("host");
  w.scheduler().StartRoutine(host, Steps(&out));
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));  // runs at once up to its first wait
  // This frame ends the first wait and starts the 0.5 second one, which counts from here: 0.4
  // leaves it waiting, another 0.1 completes it.
  w.Step(0.1f);
  EXPECT_EQ(out.back(), "next");
  w.Advance(0.4);
  EXPECT_EQ(out.back(), "next");
  w.Advance(0.1);
  EXPECT_EQ(out.back(), "eof");  // the end-of-frame wait resumes in the same frame
}

TEST(Scheduler, RoutinesStopAloneOrWithTheirHost) {
  World w;
  std::vector<std::string> a, b;
  auto* host = GameObject::Create("host");
  TaskId ta = w.scheduler().StartRoutine(host, Steps(&a));
  w.scheduler().StartRoutine(host, Steps(&b));
  // Cancelling by id stops one routine of the host: a keeps only "begin", while b goes on to
  // "next".
  w.scheduler().Cancel(ta);
  w.Step(0.1f);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 2u);
  // b is now inside its half-second wait, and the full second that follows must not wake it.
  w.scheduler().StopAllRoutines(host);
  w.Advance(1);
  EXPECT_EQ(b.size(), 2u);
}

TEST(Scheduler, RoutineErrorIsLoggedAndEndsIt) {
  World w;
  LogCapture log;
  w.scheduler().StartRoutine(nullptr, Fails());
  w.Step(0.1f);
  EXPECT_TRUE(log.Contains("routine broke"));
  EXPECT_EQ(w.scheduler().size(), 0u);
}

TEST(Scheduler, WaitUntilAndWatchers) {
  World w;
  bool flag = false, done = false;
  auto* owner = GameObject::Create("o");
  int frames = 0;
  TaskId watch = w.scheduler().EveryFrame(owner, [&] { ++frames; });
  w.scheduler().StartRoutine(owner, Until(&flag, &done));
  w.Frames(3);
  EXPECT_FALSE(done);
  EXPECT_EQ(frames, 3);
  flag = true;
  // The fourth frame for the watcher too, so frames stays at 4 once it is cancelled.
  w.Step(0.016f);
  EXPECT_TRUE(done);
  w.scheduler().Cancel(watch);
  w.Frames(2);
  EXPECT_EQ(frames, 4);
}

namespace {
Routine StopsItself(Scheduler* s, TaskId* id, bool* after) {
  co_await NextFrame();
  // The id is read through a pointer after the first wait, because StartRoutine returns it only
  // once the routine has already run that far.
  s->Cancel(*id);
  *after = true;  // still running on its own frame until it returns
}

struct Stopper : Component {
  // Stops the routines started with this component as owner, so the test passes the component, not
  // its game object, to StartRoutine.
  void OnDisable() override { World::Current().scheduler().StopAllRoutines(this); }
};

Routine DeactivatesItsOwner(GameObject* go, int* steps) {
  ++*steps;
  co_await NextFrame();
  // Cancels the routine while it is running. The second increment still happens, but the third,
  // behind another wait, does not.
  go->SetActive(false);  // the owner's OnDisable stops this very routine
  ++*steps;
  co_await NextFrame();
  ++*steps;
}
}  // namespace

TEST(Scheduler, ARoutineStoppedFromInsideItselfFinishesItsStepSafely) {
  World w;
  TaskId id = 0;
  bool after = false;
  id = w.scheduler().StartRoutine(nullptr, StopsItself(&w.scheduler(), &id, &after));
  w.Frames(3);
  EXPECT_TRUE(after);
  EXPECT_EQ(w.scheduler().size(), 0u);

  auto* go = GameObject::Create("o");
  auto* owner = go->AddComponent<Stopper>();
  int steps = 0;
  w.scheduler().StartRoutine(owner, DeactivatesItsOwner(go, &steps));
  w.Frames(4);
  EXPECT_EQ(steps, 2);  // stopped at its next wait, never resumed again
}
