/*
 * Runs timers, per-frame watchers and coroutines from one task list, in the order they were added.
 * Update advances what is due and then removes finished tasks; RunEndOfFrame resumes the routines
 * waiting for that moment. Stopping a task only marks it done, so its entry stays in place until
 * Compact or Clear. A task whose owner has died is finished without being run again.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/log.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-5;  // fixed steps of 1/60 s add up to 0.5 s only to float precision
}

// The owned flag is needed because an expired weak handle looks just like one that was never set;
// tasks without an owner do not expire this way.
bool Scheduler::OwnerGone(const Task& t) const {
  if (!t.owned) return false;
  auto tok = t.owner.lock();
  return !tok || !tok->ptr;
}

TaskId Scheduler::After(const Object* owner, double seconds, std::function<void()> fn, bool unscaled) {
  auto t = std::make_unique<Task>();
  t->id = next_++;
  t->kind = Kind::Timer;
  if (owner) t->owner = owner->weak();
  t->owned = owner != nullptr;
  t->remaining = seconds;
  t->unscaled = unscaled;
  t->fn = std::move(fn);
  t->frame = time_.frameCount;
  TaskId id = t->id;
  tasks_.push_back(std::move(t));
  return id;
}

TaskId Scheduler::EveryFrame(const Object* owner, std::function<void()> fn) {
  auto t = std::make_unique<Task>();
  t->id = next_++;
  t->kind = Kind::Watcher;
  if (owner) t->owner = owner->weak();
  t->owned = owner != nullptr;
  t->fn = std::move(fn);
  t->frame = time_.frameCount;
  TaskId id = t->id;
  tasks_.push_back(std::move(t));
  return id;
}

TaskId Scheduler::StartRoutine(const Object* owner, Routine routine) {
  auto t = std::make_unique<Task>();
  t->id = next_++;
  t->kind = Kind::Routine;
  if (owner) t->owner = owner->weak();
  t->owned = owner != nullptr;
  t->routine = routine.Release();
  t->frame = time_.frameCount;
  TaskId id = t->id;
  Task* raw = t.get();
  tasks_.push_back(std::move(t));
  // Runs the routine up to its first wait before the caller gets the id. The raw pointer survives
  // tasks added meanwhile, since growing the vector moves only the unique_ptrs.
  Resume(*raw);
  return id;
}

void Scheduler::Resume(Task& t) {
  if (t.done || !t.routine) return;
  auto h = t.routine;
  // Clears the previous wait, so a suspension that sets none is treated as a wait for the next
  // frame.
  h.promise().wait = {};
  // Tells Finish to leave the frame alone while its code is executing; it is destroyed after
  // resume() returns.
  t.running = true;
  h.resume();
  t.running = false;
  if (t.done) {  // stopped from inside itself (or its owner's hooks): free the frame now
    t.routine = {};
    h.destroy();
    return;
  }
  // Tested before done(), because a routine that threw is also done and its message would be lost.
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Log::Error(e.what());
    } catch (...) {
      Log::Error("routine failed");
    }
    Finish(t);
    return;
  }
  if (h.done()) {
    Finish(t);
    return;
  }
  t.frame = time_.frameCount;
  if (h.promise().wait.kind == WaitKind::Seconds || h.promise().wait.kind == WaitKind::RealSeconds)
    t.remaining = h.promise().wait.seconds;
}

void Scheduler::Finish(Task& t) {
  t.done = true;
  t.fn = nullptr;
  if (t.routine && !t.running) {
    // The task's handle is emptied first, so anything run by destroying the frame's locals cannot
    // destroy it twice.
    auto h = t.routine;
    t.routine = {};
    h.destroy();
  }
}

void Scheduler::Cancel(TaskId id) {
  for (auto& t : tasks_)
    if (t->id == id && !t->done) Finish(*t);
}

void Scheduler::StopAllRoutines(const Object* owner) {
  if (!owner) return;
  auto tok = owner->token();
  // Compares tokens, so only tasks of this very object match.
  for (auto& t : tasks_)
    if (t->kind == Kind::Routine && !t->done && t->owned && t->owner.lock() == tok) Finish(*t);
}

bool Scheduler::IsRunning(TaskId id) const {
  for (auto& t : tasks_)
    if (t->id == id) return !t->done && !OwnerGone(*t);
  return false;
}

// Not a pure test: for timed waits it also subtracts this frame's time, so call it once per frame.
bool Scheduler::Ready(Task& t) {
  auto& w = t.routine.promise().wait;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return time_.frameCount > t.frame;
    case WaitKind::Seconds:
      t.remaining -= time_.deltaTime;
      return t.remaining <= kEpsilon;
    case WaitKind::RealSeconds:
      t.remaining -= time_.unscaledDeltaTime;
      return t.remaining <= kEpsilon;
    case WaitKind::EndOfFrame:
      return false;
    case WaitKind::Until:
      // An empty condition counts as met.
      return !w.until || w.until();
  }
  return false;
}

void Scheduler::Update() {
  // Index walk: tasks added while this runs are appended and first looked at next frame.
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    Task& t = *tasks_[i];
    if (t.done) continue;
    if (OwnerGone(t)) {
      Finish(t);
      continue;
    }
    if (t.frame == time_.frameCount) continue;  // made during this frame
    switch (t.kind) {
      case Kind::Timer: {
        t.remaining -= t.unscaled ? time_.unscaledDeltaTime : time_.deltaTime;
        if (t.remaining <= kEpsilon) {
          // Moved out and marked done before the call, so a callback that cancels its own id does
          // not destroy the function being executed.
          auto fn = std::move(t.fn);
          t.done = true;
          if (fn) fn();
        }
        break;
      }
      case Kind::Watcher: {
        auto fn = t.fn;  // the watcher may cancel itself
        if (fn) fn();
        break;
      }
      case Kind::Routine:
        if (Ready(t)) Resume(*tasks_[i]);
        break;
    }
  }
  // Erasing waits until the walk is over, as it would shift the indexes.
  Compact();
}

int Scheduler::RunEndOfFrame() {
  int ran = 0;
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    Task& t = *tasks_[i];
    if (t.done || t.kind != Kind::Routine) continue;
    if (OwnerGone(t)) {
      Finish(t);
      continue;
    }
    // No frame check here: a routine started this frame can resume at its end. One that waits for
    // the end of the frame again is not revisited in this walk.
    if (t.routine.promise().wait.kind == WaitKind::EndOfFrame) {
      Resume(*tasks_[i]);
      ++ran;
    }
  }
  return ran;
}

// Answers in real seconds: 0 when something needs a look every frame, infinity when no task will
// come due by itself.
double Scheduler::SecondsUntilDue() const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  double due = kNever;
  for (const auto& p : tasks_) {
    const Task& t = *p;
    if (t.done || OwnerGone(t)) continue;  // dropped unrun: nothing to wake for
    bool unscaled = t.unscaled;
    switch (t.kind) {
      case Kind::Watcher: return 0;
      case Kind::Timer: break;
      case Kind::Routine: {
        const WaitKind w = t.routine.promise().wait.kind;
        // Conditions and frame waits have no known time, so they need the next frame.
        if (w != WaitKind::Seconds && w != WaitKind::RealSeconds) return 0;
        unscaled = w == WaitKind::RealSeconds;
        break;
      }
    }
    // Game time runs at timeScale to real time; a halted clock never brings a scaled wait nearer.
    const double left = std::max(0.0, t.remaining - kEpsilon);
    // A scaled wait with 2 s left at timeScale 0.5 is due in 4 real seconds; at timeScale 0 it is
    // skipped.
    if (unscaled) due = std::min(due, left);
    else if (time_.timeScale > 0) due = std::min(due, left / time_.timeScale);
    if (due <= 0) return 0;
  }
  return due;
}

void Scheduler::Compact() {
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->done; }), tasks_.end());
}

void Scheduler::Clear() {
  // Finish destroys the frames of suspended routines before their tasks go.
  for (auto& t : tasks_) Finish(*t);
  tasks_.clear();
}

}  // namespace engine
