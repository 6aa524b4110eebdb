// The window's frame loop: at the frame rate while something moves, asleep until the next thing is
// due otherwise, woken by events and by other threads, and a step after a sleep that covers it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "app/frame_pacing.h"
#include "app/game_app.h"
#include "engine/game_object.h"
#include "engine/main_wake.h"
#include "engine/scheduler.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/world.h"

using namespace std::chrono_literals;
using app::FrameClock;

namespace {
// One frame at 60 Hz, about 0.0167 s. The tests pass it to World::Step as a fixed step, so game
// time does not depend on how fast the machine runs them.
constexpr float kFrame = 1.f / 60;

double Seconds(FrameClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Starts only SDL's event subsystem, with no window, which is enough to push events and wait for
// them. The stop flag is atomic because one test sets it from a second thread while the wait reads
// it, and each test gets a fresh fixture, so it starts out false.
class EventWait : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override {
    // Emptied while the subsystem is still up, so an event left over from one test cannot end the
    // next test's wait early.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::atomic<bool> stop{false};
};
}  // namespace

TEST(FramePacing, AWorldWithOnlyATwoSecondTimerSleepsUntilItAndThatStepFiresIt) {
  engine::World w;
  auto* owner = engine::GameObject::Create("owner");
  bool fired = false;
  w.scheduler().After(owner, 2, [&] { fired = true; });
  auto t = FrameClock::now();
  // This step uses up 1/60 s of the timer before the plan is made, so the plan has to cover 2 -
  // 1/60, about 1.983 s.
  w.Step(kFrame);
  const app::FramePlan plan = app::PlanNextStep(w, t);
  EXPECT_NEAR(Seconds(plan.at - t), 2 - kFrame, 1e-3);
  EXPECT_GE(plan.at - t, std::chrono::duration<double>(2 - kFrame));  // never before it is due
  // Passing the planned idle time is what lets the long step through whole. With an idle of 0 the
  // same gap would be cut to 0.1 s and the timer would not fire in the next step.
  const float step = app::StepLength(t, plan.at, plan.idle);
  EXPECT_NEAR(step, 2 - kFrame, 1e-3) << "the whole sleep, not a stall's 0.1 s";
  w.Step(step);
  EXPECT_TRUE(fired);
  EXPECT_EQ(app::PlanNextStep(w, plan.at).at, FrameClock::time_point::max()) << "nothing left: only an event wakes it";
}

TEST(FramePacing, AnythingThatMovesKeepsTheFrameRateUntilItsEndHasLanded) {
  engine::World w;
  auto* o = engine::GameObject::Create("o");
  // 0.25 s at 60 frames a second is 15 steps. One is taken before the loop, which is why the count
  // at the end must reach at least 14.
  engine::DOLocalMoveX(o, 100, 0.25f);
  w.scheduler().After(o, 0.01, [] {});  // due within a frame: the next frame serves it
  auto t = FrameClock::now();
  w.Step(kFrame);
  int frames = 0;
  // Time is simulated here: t jumps to each planned moment and nothing really sleeps. The loop
  // ends when the plan has nothing left to wait for.
  for (;;) {
    const app::FramePlan plan = app::PlanNextStep(w, t);
    if (plan.at == FrameClock::time_point::max()) break;
    ASSERT_EQ(plan.at, t + app::kFrameTime) << "a moving world steps a frame at a time";
    EXPECT_EQ(plan.idle, 0);
    // Makes a world that never settles fail after a second of game time instead of looping
    // forever.
    ASSERT_LT(++frames, 60);
    t = plan.at;
    w.Step(kFrame);
  }
  // Compared exactly, since the last step must write the end value itself and not one close to it.
  EXPECT_EQ(o->transform().localPosition().x, 100) << "the tween's end landed before the world slept";
  EXPECT_GE(frames, 14);
}

TEST(FramePacing, AStallCountsForLittleButASleepForAllOfIt) {
  const auto t = FrameClock::now();
  struct Case {
    double passed, idle, step;
  };
  // The step is the time passed, limited to the planned idle plus 0.1 s. A 3 s stall with no idle
  // gives 0.1, 0.5 s against 0.45 planned stays whole, 10 s against 2 gives 2.1, and an endless
  // sleep has no limit.
  for (const Case c : {Case{0.016, 0, 0.016}, Case{3, 0, 0.1}, Case{0.5, 0.45, 0.5}, Case{10, 2, 2.1},
                       Case{40, INFINITY, 40}}) {
    SCOPED_TRACE(std::to_string(c.passed) + " s passed, " + std::to_string(c.idle) + " s planned");
    const auto now = t + std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(c.passed));
    EXPECT_NEAR(app::StepLength(t, now, c.idle), c.step, 1e-5);
  }
}

TEST_F(EventWait, InputEndsTheSleepAtOnce) {
  const auto start = FrameClock::now();
  std::thread input([] {
    std::this_thread::sleep_for(50ms);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&e);
  });
  // The deadline is 10 s away, so returning within 2 s shows that the event ended the wait, and
  // the 40 ms floor shows that it did not return before the event came.
  const bool woken = app::WaitForEventUntil(start + 10s, stop, true);
  input.join();
  EXPECT_TRUE(woken);
  EXPECT_LT(FrameClock::now() - start, 2s);
  EXPECT_GE(FrameClock::now() - start, 40ms);
}

TEST_F(EventWait, AnotherThreadsResultEndsTheSleep) {
  // The handler is shared by the whole process. It is set before the worker starts and cleared
  // only after the join, so no Notify from this test can run against a changed handler.
  engine::MainWake::SetHandler(&app::WakeFrameLoop);
  const auto start = FrameClock::now();
  std::thread worker([] {
    std::this_thread::sleep_for(50ms);
    engine::MainWake::Notify();
  });
  const bool woken = app::WaitForEventUntil(start + 10s, stop, true);
  worker.join();
  engine::MainWake::SetHandler(nullptr);
  EXPECT_TRUE(woken);
  EXPECT_LT(FrameClock::now() - start, 2s);
}

TEST_F(EventWait, WithoutEventsItSleepsToTheMomentOrUntilStopped) {
  auto start = FrameClock::now();
  EXPECT_FALSE(app::WaitForEventUntil(start + 120ms, stop, true));
  EXPECT_GE(FrameClock::now(), start + 120ms) << "woken before the timer was due";
  EXPECT_LT(FrameClock::now() - start, 1s);
  // A signal sets the stop flag; it is heard within a quarter of a second even in an endless sleep.
  start = FrameClock::now();
  std::thread signal([this] {
    std::this_thread::sleep_for(50ms);
    stop = true;
  });
  // With no deadline and no event pushed, only the flag can end this wait, so it has to be looked
  // at while sleeping.
  EXPECT_FALSE(app::WaitForEventUntil(FrameClock::time_point::max(), stop, true));
  signal.join();
  EXPECT_LT(FrameClock::now() - start, 1s);
}

TEST(FramePacing, TheIdleLobbyInAWindowSleepsBetweenPosesAndWakesForInput) {
  // Set before the game is built, because SDL reads the driver name when its video starts.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const auto dir = std::filesystem::temp_directory_path() / ("mindloft-pacing-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    engine::SettingsStore seed((dir / "prefs.db").string());
    seed.SetInt("NoobGuide_Hall", 0);  // past the lobby's guide
  }
  {
    app::Options o;
    o.dataDir = dir.string();
    o.windowWidth = 540;
    o.windowHeight = 960;
    app::GameApp game(o);
    game.Boot();
    ASSERT_FALSE(game.renderer()->headless());
    // Once the opening has settled, only the locks and keys move, a pose every few frames.
    double due = 0;
    // Gives the opening up to 600 steps, 10 s of game time, and stops at the first moment when the
    // next due thing is more than a frame away.
    for (int i = 0; i < 600 && due <= kFrame; ++i) {
      game.world().Step(kFrame);
      due = game.world().SecondsUntilDue();
    }
    EXPECT_GT(due, kFrame) << "the idle lobby never lets the window sleep";
    EXPECT_LT(due, 0.25) << "a lock's next pose";
    // Queued input has to bring the due time down to 0, or the move would wait for the next pose.
    game.ui().QueuePointerMove({540, 500});
    EXPECT_EQ(game.world().SecondsUntilDue(), 0);
  }
  std::filesystem::remove_all(dir);
  unsetenv("SDL_VIDEODRIVER");
}
