// The jigsaw's description for the game registry, and its autoplayer.
#pragma once
#include "core/GameDesc.h"

namespace PuzzleGame::Scripts {

Core::GameDesc Describe();
// The part of the description the table tools need (names, table, its shape, check and proof),
// without the scene or the autoplayer.
Core::GameDesc DescribeTable();
// Wins the loaded level through input only: each fragment dragged from the bar onto the slot of its
// name, then its rotate control tapped until its turn is the slot's (read from the scene tree).
bool AutoPlay(Core::PlayHand& hand);

}  // namespace PuzzleGame::Scripts
