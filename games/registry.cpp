#include "games/registry.h"

#include "games/ball_sort/Game.h"
#include "games/find_emoji/Game.h"
#include "games/jigsaw/Game.h"
#include "games/maze/Game.h"
#include "games/memory/Game.h"
#include "games/tangram/TangramScene.h"

namespace Games {

std::vector<Core::GameDesc> All() {
  return {
      ShiGuanGame::Scripts::Describe(),
      Emoji::Scripts::Describe(),
      PuzzleGame::Scripts::Describe(),
      FanPaiGame::Scripts::Describe(),
      Labyrinth::Scripts::Describe(),
  };
}

void Register() {
  for (Core::GameDesc& g : All()) Core::GameCatalog::Add(std::move(g));
}

void RegisterStandaloneScenes(engine::World& world) { TangramDemo::Scripts::RegisterTangramScene(world); }

}  // namespace Games
