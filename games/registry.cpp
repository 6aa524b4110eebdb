#include "games/registry.h"

#include "games/ball_sort/Game.h"
#include "games/find_emoji/Game.h"
#include "games/jigsaw/Game.h"
#include "games/maze/Game.h"
#include "games/memory/Game.h"
#include "games/tangram/TangramScene.h"

namespace Games {
namespace {

// A game whose level table ships before its scene: the table is checked and its levels counted, but
// the lobby has nothing to load for it yet.
Core::GameDesc TableOnly(std::string scene, std::string cnName, std::string table, Core::TableShape shape,
                         std::vector<std::string> (*check)(const nlohmann::json&)) {
  Core::GameDesc d;
  d.sceneName = std::move(scene);
  d.cnName = std::move(cnName);
  d.tableName = std::move(table);
  d.tableShape = shape;
  d.checkTable = check;
  return d;
}

}  // namespace

std::vector<Core::GameDesc> All() {
  using Core::TableShape;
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
