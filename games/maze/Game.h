// The maze game as the framework sees it (listed in games/game_list.inc).
#pragma once
#include "core/GameDesc.h"

namespace Labyrinth::Scripts {

Core::GameDesc Describe();
// The part of the description the table tools need (names, table, its shape, check and proof),
// without the scene or the autoplayer.
Core::GameDesc DescribeTable();

// Wins the loaded maze level through swipes alone: taps the first level's guide through, then swipes
// the fewest swipes from wherever the figure stands, waiting for each slide to stop. False when
// there is no board or no way to the end.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace Labyrinth::Scripts
