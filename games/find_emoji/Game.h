// The find-the-emoji game as the framework sees it (listed in games/game_list.inc).
#pragma once
#include "core/GameDesc.h"

namespace Emoji::Scripts {

Core::GameDesc Describe();
// The part of the description the table tools need (names, table, its shape, check and proof),
// without the scene or the autoplayer.
Core::GameDesc DescribeTable();

// Wins the loaded level through taps: reads which picture each target slot and each card shows
// and taps the cards that show a target (the first level's guide is tapped through first).
// False when the board is not there or a target cannot be found on it.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace Emoji::Scripts
