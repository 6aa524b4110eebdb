// Shortest-solution search for ball-sort boards: the game's autoplayer, the level checker, the tests and the bench.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/TubeRules.h"

namespace Tools {

enum class BallSortStatus {
  Solved,        // `moves` is a shortest winning move list
  Unsolvable,    // every reachable board was searched; none is won
  LimitReached,  // gave up after `maxStates` distinct boards; nothing is proven
  InvalidBoard,  // more than 10 tubes, a tube of more than 4 balls, or a colour id outside 0 ... 15
};

enum class BallSortSearch {
  AStar,         // guided by a lower bound on the moves left; the default
  BreadthFirst,  // plain level-by-level search; slower, kept as an independent check of the other
};

struct BallSortOptions {
  BallSortSearch search = BallSortSearch::AStar;
  uint64_t maxStates = 4'000'000;
};

struct BallSortResult {
  BallSortStatus status = BallSortStatus::InvalidBoard;
  int minMoves = -1;
  // Tube index pairs (lift from, drop on) in the board's own tube order. A pair (i, i) is a
  // put-back, listed only where it caps a tube that started with four balls of one colour.
  std::vector<std::pair<int, int>> moves;
  uint64_t statesExplored = 0;  // boards taken from the frontier and expanded
  uint64_t statesStored = 0;    // distinct boards met

  bool Solved() const { return status == BallSortStatus::Solved; }
};

// Searches from `start` for a won board (every tube capped or empty, at least one cap) without
// the prop's extra tube. Tubes are interchangeable for the rules, so boards are compared with
// their tubes sorted; capped flags are part of a board.
BallSortResult SolveBallSort(const ShiGuanGame::Scripts::TubeRules::BoardState& start,
                             const BallSortOptions& options = {});
BallSortResult SolveBallSort(const ShiGuanGame::Scripts::Model::LevelParamData& level,
                             const BallSortOptions& options = {});

// What the proof of a whole table may search, all levels together: the shipped table needs about a
// tenth of it, and a copy from outside is judged in well under a quarter of a second.
inline constexpr uint64_t kTableProofBudget = 100'000;

// Proves a "ShiGuanGameConfig" table (the object holding "main", already past its check) playable:
// every level can be won, and level 1 fits its guide and can still be won after the guide's moves.
// One line per fault; a table whose proof needs more than `budget` boards is refused as unproven.
std::vector<std::string> ProveBallSortTable(const nlohmann::json& tableRoot, uint64_t budget = kTableProofBudget);

// "solved", "unsolvable", "state limit reached", "invalid board".
const char* ToString(BallSortStatus status);

}  // namespace Tools
