// The one list of the game's mini-games. Adding a game: a folder games/<game>/ whose Game.cpp
// exports `Core::GameDesc <GameNamespace>::Describe()`, and one line in registry.cpp.
#pragma once
#include <vector>

#include "core/GameDesc.h"

namespace Games {

// Every mini-game, in the order the lobby names them.
std::vector<Core::GameDesc> All();

// Puts every game into Core::GameCatalog; calling it again changes nothing.
void Register();

// Scenes of games the lobby does not open (no table, no stage): reached with --scene.
void RegisterStandaloneScenes(engine::World& world);

}  // namespace Games
