// Command line of the asset generator: draws every picture and sound, or renders the contact sheet.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalog.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: assetgen --out ROOT [--jobs N] [--only PREFIX]\n"
               "       assetgen --contact-sheet ROOT OUT.png [--only PREFIX] [--columns N]\n");
}

// Releases the caches of Cairo and fontconfig so leak checkers see a clean exit.
void ReleaseLibraries() {
  // Cairo's font caches hold references to fontconfig objects, so Cairo lets go first; FcFini must
  // find none still in use. No Cairo object may be alive here, which is why main calls this last.
  cairo_debug_reset_static_data();
  FcFini();
}

int Generate(const std::string& root, int threads, const std::string& only) {
  using namespace assetgen;
  auto t0 = std::chrono::steady_clock::now();
  Jobs jobs;
  AddAppArt(jobs);
  AddHallArt(jobs);
  AddUiArt(jobs);
  AddBallSortArt(jobs);
  AddMazeArt(jobs);
  AddEmojiArt(jobs);
  AddCardArt(jobs);
  AddPuzzleArt(jobs);
  AddSounds(jobs);
  Output out(root);
  // Each worker claims the next index with one atomic step, so no job runs twice and a slow job
  // holds up only its own thread. The job list is no longer changed once threads start.
  std::atomic<size_t> next{0};
  std::mutex errorMutex;
  std::string firstError;
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      // rfind with position 0 tests only the start of the name, so "sound" selects both
      // "sound-effects" and "sound-music".
      if (!only.empty() && jobs[i].name.rfind(only, 0) != 0) continue;
      try {
        jobs[i].run(out);
      } catch (const std::exception& e) {
        // A failed job does not stop the others; only the first message to arrive is kept for the
        // report.
        std::lock_guard<std::mutex> lock(errorMutex);
        if (firstError.empty()) firstError = jobs[i].name + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // Returning before Finish leaves the manifest as it was and removes no old file after a failure.
  if (!firstError.empty()) {
    std::fprintf(stderr, "assetgen: %s\n", firstError.c_str());
    return 1;
  }
  // A partial run must not prune the other families or shorten the manifest.
  if (only.empty()) out.Finish();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("assetgen: %zu resources in %.2f s (%d threads)\n", out.count(), secs, threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, sheetRoot, sheetOut, only;
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 thread. The cap
  // of 16 applies to this default only, not to --jobs.
  int threads = static_cast<int>(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
  int columns = 18;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out") {
      root = next();
    } else if (a == "--jobs") {
      // atoi gives 0 for text that is not a number, so such a value ends up as one thread.
      threads = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--only") {
      only = next();
    } else if (a == "--columns") {
      columns = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--contact-sheet") {
      sheetRoot = next();
      sheetOut = next();
    } else {
      Usage();
      return 2;
    }
  }
  int rc;
  if (!sheetRoot.empty()) {
    rc = assetgen::WriteContactSheet(sheetRoot, sheetOut, only, columns);
  } else if (!root.empty()) {
    rc = Generate(root, threads, only);
  } else {
    Usage();
    return 2;
  }
  ReleaseLibraries();
  return rc;
}
