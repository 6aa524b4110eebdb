// Owner-bound delayed work: one-shot timers, per-frame watchers and background routines.
// Everything belongs to an owner object and is dropped, never run, once the owner is destroyed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

using TaskId = uint64_t;

class Scheduler {
 public:
  explicit Scheduler(Time& time) : time_(time) {}

  // Runs `fn` once after `seconds` of game time (or real time when `unscaled`). A null owner means
  // the timer belongs to nobody and always fires.
  TaskId After(const Object* owner, double seconds, std::function<void()> fn, bool unscaled = false);
  // Runs `fn` every frame until the owner dies or the watcher is cancelled.
  TaskId EveryFrame(const Object* owner, std::function<void()> fn);
  // Starts a routine on `owner`: it runs at once up to its first wait.
  TaskId StartRoutine(const Object* owner, Routine routine);
  void Cancel(TaskId id);
  void StopAllRoutines(const Object* owner);
  bool IsRunning(TaskId id) const;

  void Update();        // timers, watchers and routines, once per frame
  int RunEndOfFrame();  // routines waiting for the end of the frame; how many ran
  // Seconds of real time until a task needs a frame: 0 for watchers and routines waiting on frames
  // or conditions, infinity when none waits.
  double SecondsUntilDue() const;
  void Clear();
  size_t size() const { return tasks_.size(); }

 private:
  enum class Kind { Timer, Watcher, Routine };
  struct Task {
    TaskId id;
    Kind kind;
    std::weak_ptr<ObjectToken> owner;
    bool owned;
    double remaining = 0;
    bool unscaled = false;
    std::function<void()> fn;
    Routine::Handle routine;
    int64_t frame = 0;  // frame in which it was made or last waited
    bool done = false;
    bool running = false;  // inside resume(): its frame must outlive the call
  };
  bool OwnerGone(const Task& t) const;
  void Resume(Task& t);   // runs a routine to its next wait
  bool Ready(Task& t);    // whether a routine's wait is over this frame
  void Finish(Task& t);
  void Compact();

  Time& time_;
  std::vector<std::unique_ptr<Task>> tasks_;
  TaskId next_ = 1;
};

}  // namespace engine
