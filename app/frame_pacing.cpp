/*
 * Times a window's frame loop. PlanNextStep turns the world's next due time into a moment,
 * WaitForEventUntil sleeps up to it, and StepLength measures the step that follows. The plan's
 * `idle` must reach StepLength, or a planned sleep would be cut short like a stall.
 */
#include "app/frame_pacing.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace app {
namespace {
// Woken this much after a due moment: a timer then has surely passed its end on float clocks.
constexpr std::chrono::microseconds kLate{500};
constexpr int kLongestWaitMs = 250;
}  // namespace

FramePlan PlanNextStep(const engine::World& world, FrameClock::time_point stepTime) {
  const double due = world.SecondsUntilDue();
  const double frame = std::chrono::duration<double>(kFrameTime).count();
  if (due <= frame) return {stepTime + kFrameTime, 0};
  // Infinity cannot be converted to clock ticks.
  if (!std::isfinite(due) || due > 1e6) return {FrameClock::time_point::max(), INFINITY};
  const auto wait = std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(due)) + kLate;
  return {stepTime + wait, due};
}

float StepLength(FrameClock::time_point last, FrameClock::time_point now, double idle) {
  const double passed = std::chrono::duration<double>(now - last).count();
  // With an idle of 2 s, a gap of 5 s counts as 2.1 s.
  return static_cast<float>(std::min(passed, 0.1 + idle));
}

bool WaitForEventUntil(FrameClock::time_point until, const std::atomic<bool>& stop, bool roundUp) {
  while (!stop) {
    const auto left = until - FrameClock::now();
    if (left <= FrameClock::duration::zero()) return false;
    auto ms = roundUp ? std::chrono::ceil<std::chrono::milliseconds>(left).count()
                      : std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // Rounded down, less than a millisecond left counts as over.
    if (ms <= 0) return false;
    // Given null, SDL leaves the event in the queue for the caller.
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(ms, kLongestWaitMs)))) return true;
  }
  return false;
}

void WakeFrameLoop() {
  static const Uint32 type = SDL_RegisterEvents(1);
  // SDL has no event numbers left.
  if (type == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

}  // namespace app
