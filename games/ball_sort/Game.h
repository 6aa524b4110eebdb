// The ball-sort game as the framework sees it (listed in games/registry.cpp).
#pragma once
#include "core/GameDesc.h"

namespace ShiGuanGame::Scripts {

Core::GameDesc Describe();

// Wins the loaded ball-sort level through taps on the tubes, by the solver's moves (the first
// level's guide is tapped through first). False when the board is not there or has no solution.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace ShiGuanGame::Scripts
