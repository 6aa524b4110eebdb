// Tests of the work split over helper threads.
#include "engine/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(ParallelFor, EveryItemRunsExactlyOnceWhateverTheHelpers) {
  struct Case {
    size_t count, helpers;
  };
  // The pairs cover no items, fewer items than helpers (5 against 64) and no helpers at all.
  for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{7, 0}, Case{1000, 1}, Case{1000, 3}, Case{5, 64}}) {
    SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.helpers) + " helpers");
    // Atomic because different threads may count at the same time.
    std::vector<std::atomic<int>> runs(c.count);
    ParallelFor(c.count, [&](size_t i) { runs[i].fetch_add(1); }, c.helpers);
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  }
}

TEST(ParallelFor, TheCallerTakesPartAndNoMoreThreadsThanAskedRun) {
  std::mutex m;
  std::set<std::thread::id> seen;
  ParallelFor(400, [&](size_t) {
    // The pause keeps the caller from finishing all 400 items before a helper has started.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  }, 2);
  // Two helpers plus the caller; only an upper bound, since a helper may come too late to get an
  // item.
  EXPECT_LE(seen.size(), 3u);
  // With no helpers everything runs on the caller, in order.
  std::vector<size_t> order;
  // The unlocked push_back relies on zero helpers.
  ParallelFor(5, [&](size_t i) { order.push_back(i); }, 0);
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace engine
