// The ball-sort solver over the whole shipped table.
#include <benchmark/benchmark.h>

#include <fstream>

#include "games/ball_sort/Solver.h"

namespace {
// Reading and converting the table happens before the timed loop, so only solving is measured. A
// missing or malformed file makes the parse throw.
void BM_SolveShippedTable(benchmark::State& state) {
  std::ifstream in(std::string(MINDLOFT_BENCH_SOURCE_DIR) + "/assets/GameConfig/ShiGuanGameConfig.json");
  auto table = nlohmann::json::parse(in);
  std::vector<ShiGuanGame::Scripts::Model::LevelParamData> levels;
  for (auto& [k, v] : table["main"].items()) levels.push_back(v.get<ShiGuanGame::Scripts::Model::LevelParamData>());
  uint64_t states = 0;
  for (auto _ : state) {
    // Reset on each iteration so that the counter reports the states of one pass over the table,
    // however many iterations the benchmark library chooses.
    states = 0;
    for (auto& l : levels) states += Tools::SolveBallSort(l).statesExplored;
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_SolveShippedTable)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
