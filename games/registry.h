// The game's mini-games. Adding a game: a folder games/<game>/ whose Game.cpp exports
// `Core::GameDesc <GameNamespace>::Describe()`, and one line in games/game_list.inc.
#pragma once
#include <string>
#include <vector>

#include "core/GameDesc.h"

namespace Games {

// Every mini-game, in the order the lobby names them.
std::vector<Core::GameDesc> All();
// The scene names as the list gives them (each must be its Describe()'s sceneName).
std::vector<std::string> ListedScenes();

// Puts every game into Core::GameCatalog; calling it again changes nothing.
void Register();

// Scenes of games the lobby does not open (no table, no stage): reached with --scene.
void RegisterStandaloneScenes(engine::World& world);

}  // namespace Games
