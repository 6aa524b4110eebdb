// When a window's frame loop steps its world next, and by how much. While anything moves the world
// steps at the frame rate; otherwise the loop sleeps until the world's next timer, pose change or
// sound end, or until an event arrives, and the step after the sleep covers the whole time slept.
#pragma once
#include <atomic>
#include <chrono>

namespace engine {
class World;
}

namespace app {

using FrameClock = std::chrono::steady_clock;

struct FramePlan {
  FrameClock::time_point at;  // when to step next (time_point::max(): only an event)
  double idle = 0;            // seconds beyond a frame that the loop may sleep (0 at the frame rate)
};

inline constexpr std::chrono::microseconds kFrameTime{16667};

// After a step made at `stepTime`: one frame on while anything is due within a frame, else the
// moment the next thing is due, a hair late so that it has come.
FramePlan PlanNextStep(const engine::World& world, FrameClock::time_point stepTime);

// The step to make at `now` after one at `last`: the time passed, except that a stall (a stopped
// process, a blocked loop) beyond the planned sleep counts for at most 0.1 s, so that it does not
// jump animations past their end.
float StepLength(FrameClock::time_point last, FrameClock::time_point now, double idle);

// Sleeps until `until` or until an event arrives (true), looking at `stop` at least four times a
// second. With `roundUp`, the wait never ends before `until`.
bool WaitForEventUntil(FrameClock::time_point until, const std::atomic<bool>& stop, bool roundUp);

// Makes a running wait return: the waker that other threads call (see engine/main_wake.h).
void WakeFrameLoop();

}  // namespace app
