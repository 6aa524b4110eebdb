#include "games/registry.h"

#include "games/tangram/TangramScene.h"

// Each game folder exports its description (games/<game>/Game.h); declaring them from the list keeps
// adding a game to one line there.
#define MINDLOFT_GAME(scene, ns) \
  namespace ns {                 \
  Core::GameDesc Describe();     \
  }
#include "games/game_list.inc"
#undef MINDLOFT_GAME

namespace Games {

std::vector<Core::GameDesc> All() {
  std::vector<Core::GameDesc> games;
#define MINDLOFT_GAME(scene, ns) games.push_back(ns::Describe());
#include "games/game_list.inc"
#undef MINDLOFT_GAME
  return games;
}

std::vector<std::string> ListedScenes() {
  return {
#define MINDLOFT_GAME(scene, ns) scene,
#include "games/game_list.inc"
#undef MINDLOFT_GAME
  };
}

void Register() {
  for (Core::GameDesc& g : All()) Core::GameCatalog::Add(std::move(g));
}

void RegisterStandaloneScenes(engine::World& world) { TangramDemo::Scripts::RegisterTangramScene(world); }

}  // namespace Games
