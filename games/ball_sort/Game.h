// The ball-sort game as the framework sees it (listed in games/game_list.inc).
#pragma once
#include "core/GameDesc.h"

namespace ShiGuanGame::Scripts {

Core::GameDesc Describe();
// The part of the description the table tools need (names, table, its shape, check and proof),
// without the scene or the autoplayer.
Core::GameDesc DescribeTable();

// Wins the loaded ball-sort level through taps on the tubes, by the solver's moves (the first
// level's guide is tapped through first). False when the board is not there or has no solution.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace ShiGuanGame::Scripts
