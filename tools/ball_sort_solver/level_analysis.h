// How forgiving a ball-sort level is: of every board a player can reach, how many can no longer be
// won, and how many first moves already lose. The level tool scores candidates with it and the
// table check bounds it, so that harder levels are longer, not traps.
#pragma once
#include <cstdint>
#include <string>

#include "games/ball_sort/TubeRules.h"

namespace Tools {

struct BallSortLevelAnalysis {
  bool complete = false;        // every reachable board was visited (within the state limit)
  uint64_t reachable = 0;       // distinct boards reachable from the start, the start included
  uint64_t dead = 0;            // of those, boards from which no won board can be reached
  int openings = 0;             // first moves that change the board
  int losingOpenings = 0;       // of those, moves onto a dead board

  double DeadShare() const { return reachable ? static_cast<double>(dead) / static_cast<double>(reachable) : 0; }
};

// How much a level may punish a wrong move. Early levels teach: few dead boards and no first move
// that loses. Later ones may hide more traps, but rise gently, so no level is a cliff. Level 1 is
// played by its guide for its first two moves, so its openings are not the player's choice.
struct BallSortFairnessBound {
  double maxDeadShare;
  double maxLosingOpeningShare;
};
BallSortFairnessBound FairnessBoundOfLevel(int levelId);
// Empty when the analysis is within the bound; else one line saying what is over.
std::string FairnessProblem(int levelId, const BallSortLevelAnalysis& analysis);

// Walks every board reachable from `start` (tubes are interchangeable, so boards are compared with
// their tubes sorted). Stops with complete = false after `maxStates` boards.
BallSortLevelAnalysis AnalyseBallSortLevel(const ShiGuanGame::Scripts::TubeRules::BoardState& start,
                                           uint64_t maxStates = 3'000'000);

}  // namespace Tools
