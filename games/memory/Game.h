// The memory-card game as the framework sees it (listed in games/registry.cpp).
#pragma once
#include "core/GameDesc.h"

namespace FanPaiGame::Scripts {

Core::GameDesc Describe();

// Wins the loaded memory level through taps only: the guide's views are tapped through, then in each
// bout the cards are read while face up and the ones with the target picture are tapped once face down.
bool AutoPlay(Core::PlayHand& hand);

}  // namespace FanPaiGame::Scripts
