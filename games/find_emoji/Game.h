// The find-the-emoji game as the framework sees it (listed in games/registry.cpp).
#pragma once
#include "core/GameDesc.h"

namespace Emoji::Scripts {

Core::GameDesc Describe();

// Wins the loaded level through taps: reads which picture each target slot and each card shows
// and taps the cards that show a target (the first level's guide is tapped through first).
// False when the board is not there or a target cannot be found on it.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace Emoji::Scripts
