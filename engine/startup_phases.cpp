/*
 * Keeps the monotonic time of each phase's first mark in memory and writes the list at exit. The
 * first Mark reads the environment and, if a file is named, registers the exit handler. Without
 * one, every Mark returns early.
 */
#include "engine/startup_phases.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace engine::StartupPhases {

namespace {

struct State {
  bool enabled = false;
  std::string file;
  long long origin = 0;
  std::vector<std::pair<std::string, long long>> marks;
};

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void WriteAtExit();

State& S() {
  static State* s = [] {
    auto* st = new State();  // outlives every static destructor; written by the exit handler
    if (const char* f = std::getenv("MINDLOFT_PHASES"); f && *f) {
      st->enabled = true;
      st->file = f;
      const char* launch = std::getenv("MINDLOFT_LAUNCH_NS");
      st->origin = launch && *launch ? std::atoll(launch) : NowNs();
      std::atexit(WriteAtExit);
    }
    return st;
  }();
  return *s;
}

void WriteAtExit() {
  State& s = S();
  FILE* f = std::fopen(s.file.c_str(), "w");
  if (!f) return;
  // With an origin of 2000000000 and a mark at 2350000000, the line shows 350.00.
  for (const auto& [name, t] : s.marks) std::fprintf(f, "%s %.2f\n", name.c_str(), (t - s.origin) / 1e6);
  std::fclose(f);
}

}  // namespace

void Mark(const char* phase) {
  State& s = S();
  if (!s.enabled) return;
  // A repeated phase keeps its first time, so lines come out in the order phases were first
  // reached.
  for (const auto& m : s.marks)
    if (m.first == phase) return;
  s.marks.emplace_back(phase, NowNs());
}

}  // namespace engine::StartupPhases
