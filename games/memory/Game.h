// The memory-card game as the framework sees it (listed in games/game_list.inc).
#pragma once
#include "core/GameDesc.h"

namespace FanPaiGame::Scripts {

Core::GameDesc Describe();
// The part of the description the table tools need (names, table, its shape, check and proof),
// without the scene or the autoplayer.
Core::GameDesc DescribeTable();

// Wins the loaded memory level through taps only: the guide's views are tapped through, then in each
// bout the cards are read while face up and the ones with the target picture are tapped once face down.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace FanPaiGame::Scripts
