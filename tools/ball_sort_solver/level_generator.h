// Seeded generation of the ball-sort level table: one row per level the stage content produces.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/Solver.h"
#include "tools/ball_sort_solver/level_analysis.h"

namespace Tools {

struct GeneratedLevel {
  ShiGuanGame::Scripts::Model::LevelParamData data;
  BallSortResult proof;
  BallSortLevelAnalysis fairness;
  int stageId = 0;
};

// The stages whose "AllTrain" lists "ShiGuan", in stage order: entry L - 1 is the stage of level L.
std::vector<int> BallSortLevelStages(const nlohmann::json& stageContent);

// Draws levels for every entry of `levelStages` from `seed`, keeping for each level a candidate of
// its planned size whose shortest solution falls in the planned range and is longer than the
// previous level's. Level 1 must also fit its guide (two lifts from tube 0 onto tube 2 that start
// a shortest solution). Progress goes to `log`. Throws std::runtime_error when a level finds no
// candidate.
std::vector<GeneratedLevel> GenerateBallSortLevels(const std::vector<int>& levelStages, uint64_t seed,
                                                   std::ostream& log);

// The table text {"main": {"1": {...}, ...}}, one row per line, fields in record order.
std::string FormatBallSortTable(const std::vector<ShiGuanGame::Scripts::Model::LevelParamData>& levels);

}  // namespace Tools
