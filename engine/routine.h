// Background routines: C++ coroutines that the scheduler resumes between frames, with waits for
// seconds (game or real time), the next frame, the end of the frame, or a condition.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Carries a coroutine's wait requests to whoever resumes it. Awaiting one of the helpers stores a
// RoutineWait in the promise and suspends; the resumer reads it there and decides when to go on.
// Routine owns the coroutine frame until Release hands it over.
enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body does not start until the first resume.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Staying suspended at the end keeps the frame alive, so done() and error can still be read;
    // the handle's owner must destroy it.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Kept for the resumer to inspect, so it does not escape from resume().
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  // From here on the caller must destroy the frame.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  // Suspends even for a wait of zero seconds.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter WaitForSeconds(double s) { return {{WaitKind::Seconds, s, nullptr}}; }
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) { return {{WaitKind::RealSeconds, s, nullptr}}; }
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, nullptr}}; }
inline detail::WaitAwaiter WaitForEndOfFrame() { return {{WaitKind::EndOfFrame, 0, nullptr}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> cond) {
  return {{WaitKind::Until, 0, std::move(cond)}};
}

}  // namespace engine
