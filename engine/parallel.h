// Work split over a few short-lived helper threads: items are taken one at a time from a shared
// counter by the caller and the helpers alike. The caller returns once every item is done, without
// waiting for a helper the system has not got round to running: on a busy machine the caller simply
// does nearly all of it, and a late helper finds nothing left and ends.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

namespace parallel_detail {
struct Work {
  std::atomic<size_t> next{0};
  size_t count = 0;
  size_t done = 0;  // under `m`
  std::mutex m;
  std::condition_variable allDone;
  const std::function<void(size_t)>* fn = nullptr;  // read only while items are left

  // Runs items until none is left.
  void Run() {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      (*fn)(i);
      std::lock_guard<std::mutex> lock(m);
      if (++done == count) allDone.notify_all();
    }
  }
};
}  // namespace parallel_detail

// Calls fn(i) once for every i in [0, count), on the caller and up to `maxHelpers` helpers; returns
// when every call has returned. fn must be safe to run for different items at the same time.
inline void ParallelFor(size_t count, const std::function<void(size_t)>& fn, size_t maxHelpers = 3) {
#ifdef __EMSCRIPTEN__
  const size_t helpers = 0;  // the browser build has no threads
#else
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = count < 2 ? 0 : std::min({count - 1, maxHelpers, cores - 1});
#endif
  if (helpers == 0) {
    for (size_t i = 0; i < count; ++i) fn(i);
    return;
  }
  auto work = std::make_shared<parallel_detail::Work>();
  work->count = count;
  work->fn = &fn;
  for (size_t i = 0; i < helpers; ++i) {
    try {
      std::thread([work] { work->Run(); }).detach();
    } catch (const std::system_error&) {
      break;  // no thread to be had (a process limit): the caller does the rest
    }
  }
  work->Run();
  std::unique_lock<std::mutex> lock(work->m);
  work->allDone.wait(lock, [&] { return work->done == work->count; });
}

}  // namespace engine
