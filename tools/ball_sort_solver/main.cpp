// ball_sort_solver: checks and proves every level of a ball-sort table, or generates the table.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/ball_sort/Model/LevelParamData.h"
#include "tools/ball_sort_solver/level_analysis.h"
#include "tools/ball_sort_solver/level_generator.h"
#include "games/ball_sort/Solver.h"
#include "tools/lib/json_file.h"

namespace {

namespace Model = ShiGuanGame::Scripts::Model;

constexpr const char* kUsage =
    "usage: ball_sort_solver [TABLE.json] [--bfs] [--runs N] [--max-states N] [--moves]\n"
    "       ball_sort_solver --generate [--seed N] [--stages STAGES.json] [--out TABLE.json]\n"
    "Without a table, checks the shipped ShiGuanGameConfig.json. Exit status 0 only when every\n"
    "level is valid and solvable.\n";

// Check reads the table, runs, printMoves and options; Generate reads the stages, out and seed.
struct Args {
  bool generate = false;
  std::string table = BALL_SORT_DEFAULT_TABLE;
  std::string stages = BALL_SORT_DEFAULT_STAGES;
  std::string out;
  uint64_t seed = 20240611;
  int runs = 1;
  bool printMoves = false;
  Tools::BallSortOptions options;
};

// Accepts a whole decimal number and leaves `out` untouched on failure. errno is cleared first
// because strtoull sets it on overflow but never resets it. The end pointer rejects empty text and
// "12x", and the sign test is needed because strtoull would wrap "-1" to the largest value.
bool ParseNumber(const char* text, uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
  out = v;
  return true;
}

bool ParseArgs(int argc, char** argv, Args& args) {
  bool tableGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps `i` past the value it consumes; a missing value gives false, which ends in the usage
    // text.
    auto value = [&](uint64_t& out) { return i + 1 < argc && ParseNumber(argv[++i], out); };
    uint64_t n = 0;
    if (a == "--generate") {
      args.generate = true;
    } else if (a == "--bfs") {
      args.options.search = Tools::BallSortSearch::BreadthFirst;
    } else if (a == "--moves") {
      args.printMoves = true;
    } else if (a == "--seed") {
      if (!value(args.seed)) return false;
    } else if (a == "--runs") {
      // At least one run guarantees Median a sample, and the upper limit keeps the cast to int in
      // range.
      if (!value(n) || n < 1 || n > 1000) return false;
      args.runs = static_cast<int>(n);
    } else if (a == "--max-states") {
      if (!value(n) || n < 1) return false;
      args.options.maxStates = n;
    } else if (a == "--stages" && i + 1 < argc) {
      // Without a following value, this option and --out fall through to the last branch and are
      // refused.
      args.stages = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      args.out = argv[++i];
    } else if (!a.empty() && a[0] != '-' && !tableGiven) {
      // Only one table is taken; a second plain argument is refused.
      args.table = a;
      tableGiven = true;
    } else {
      return false;
    }
  }
  return true;
}

// Returns 2 when a file cannot be read or written and 1 when generation fails. Progress goes to
// stderr, so stdout carries nothing but the table and can be redirected.
int Generate(const Args& args) {
  nlohmann::json stages;
  if (!Tools::ReadJsonFile(args.stages, stages, std::cerr)) return 2;
  std::vector<Tools::GeneratedLevel> levels;
  try {
    levels = Tools::GenerateBallSortLevels(Tools::BallSortLevelStages(stages), args.seed, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "generation failed: " << e.what() << "\n";
    return 1;
  }
  std::vector<Model::LevelParamData> rows;
  for (const Tools::GeneratedLevel& l : levels) rows.push_back(l.data);
  const std::string text = Tools::FormatBallSortTable(rows);
  if (args.out.empty()) {
    std::cout << text;
    return 0;
  }
  // Opening truncates the file, so it waits until the text is complete; a failed generation leaves
  // an existing table as it was.
  std::ofstream out(args.out, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open or write leaves the stream in a failed state, and flushing brings out errors
  // still hidden by buffering, so this one test covers them all.
  if (!out.flush()) {
    std::cerr << "cannot write " << args.out << "\n";
    return 2;
  }
  return 0;
}

// Takes a copy because it sorts. The list must not be empty. 3, 1, 2 gives 2; 4, 1, 3, 2 gives the
// mean of 2 and 3, which is 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

int Check(const Args& args) {
  nlohmann::json root;
  if (!Tools::ReadJsonFile(args.table, root, std::cerr)) return 2;
  const std::vector<std::string> tableErrors = Model::CheckTable(root);
  for (const std::string& e : tableErrors) std::cout << "error: " << e << "\n";
  // Other table errors do not stop the walk, but they still make the final status 1.
  if (!root.is_object() || !root.contains("main") || !root["main"].is_object()) return 1;

  // Rows are proven one by one so that a bad row does not hide the figures of the others.
  std::vector<std::pair<long, std::string>> keys;
  // JSON keys are strings and sort "10" before "2", so they are parsed and sorted as numbers. The
  // level-to-level comparison below depends on that order. Keys such as "12x" or "0" are left out.
  for (auto it = root["main"].begin(); it != root["main"].end(); ++it) {
    char* end = nullptr;
    const long n = std::strtol(it.key().c_str(), &end, 10);
    if (end != it.key().c_str() && *end == '\0' && n > 0) keys.emplace_back(n, it.key());
  }
  std::sort(keys.begin(), keys.end());

  int solved = 0, unsolved = 0, invalid = 0, unfair = 0;
  // Holds the length of the latest solved level; invalid and unsolved rows leave it alone, so the
  // next solved row is compared across the gap.
  int previousMoves = 0;
  uint64_t totalStates = 0;
  double totalMs = 0;
  std::printf("%-6s %5s %7s %9s %15s %9s %10s %7s %9s\n", "level", "tubes", "colours", "min moves", "states explored",
              "ms", "reachable", "dead %", "losing/1st");
  for (const auto& [n, key] : keys) {
    const nlohmann::json& row = root["main"][key];
    // Wraps the row as a table of its own, so CheckTable judges it without its neighbours. Nested
    // pairs that start with a string become JSON objects.
    nlohmann::json single = {{"main", {{key, row}}}};
    if (!Model::CheckTable(single).empty()) {
      ++invalid;
      std::printf("%-6ld invalid row (see errors above)\n", n);
      continue;
    }
    const Model::LevelParamData level = row.get<Model::LevelParamData>();
    std::vector<int32_t> colours;
    for (int t = 0; t < level.ShiGuanCount; ++t) {
      for (int32_t c : *level.ShiGuanList(t)) {
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
      }
    }
    Tools::BallSortResult result;
    std::vector<double> ms;
    for (int r = 0; r < args.runs; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      // Each run overwrites the result, so states are counted once per level however many runs are
      // timed.
      result = Tools::SolveBallSort(level, args.options);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double median = Median(ms);
    totalStates += result.statesExplored;
    totalMs += median;
    if (result.Solved()) {
      ++solved;
      // Runs outside the timed section and under its own default state limit, not --max-states. If
      // that limit is hit, FairnessProblem reports the level and it counts as unfair.
      const Tools::BallSortLevelAnalysis a = Tools::AnalyseBallSortLevel(
          ShiGuanGame::Scripts::TubeRules::BoardFromLevel(level));
      std::printf("%-6ld %5d %7zu %9d %15llu %9.2f %10llu %6.1f%% %5d/%-3d%s\n", n, level.ShiGuanCount, colours.size(),
                  result.minMoves, static_cast<unsigned long long>(result.statesExplored), median,
                  static_cast<unsigned long long>(a.reachable), 100 * a.DeadShare(), a.losingOpenings, a.openings,
                  a.complete ? "" : " (state limit)");
      // Harder along the stages: never shorter than the level before, and strictly longer while the
      // board still grows (the last levels have all ten tubes).
      std::string problem = Tools::FairnessProblem(static_cast<int>(n), a);
      // After a level of 30 moves, another 30 is an error at level 10 but accepted at level 11,
      // while 29 is an error at both.
      if (result.minMoves < previousMoves || (result.minMoves == previousMoves && n <= 10))
        problem += (problem.empty() ? "" : "; ") + std::string("level ") + std::to_string(n) + ": " +
                   std::to_string(result.minMoves) + " moves, not harder than the level before (" +
                   std::to_string(previousMoves) + ")";
      // Updated even when the row was faulted: with 20, 35, 25 and 28 moves only the 25 is
      // reported, since 28 is compared with 25.
      previousMoves = result.minMoves;
      if (!problem.empty()) {
        ++unfair;
        std::printf("error: %s\n", problem.c_str());
      }
      if (args.printMoves) {
        std::printf("       moves:");
        for (const auto& [from, to] : result.moves) std::printf(" %d>%d", from, to);
        std::printf("\n");
      }
    } else {
      ++unsolved;
      std::printf("%-6ld %5d %7zu %9s %15llu %9.2f  %s\n", n, level.ShiGuanCount, colours.size(), "-",
                  static_cast<unsigned long long>(result.statesExplored), median, Tools::ToString(result.status));
    }
  }
  // The temporary string behind c_str() lives until the whole printf call has finished.
  std::printf("%zu levels: %d solved, %d not solved, %d invalid, %d unfair; %llu states explored, %.2f ms in all%s\n",
              keys.size(), solved, unsolved, invalid, unfair, static_cast<unsigned long long>(totalStates), totalMs,
              args.runs > 1 ? (" (median of " + std::to_string(args.runs) + " runs per level)").c_str() : "");
  const bool ok = tableErrors.empty() && unsolved == 0 && invalid == 0 && unfair == 0;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    std::cerr << kUsage;
    return 2;
  }
  return args.generate ? Generate(args) : Check(args);
}
