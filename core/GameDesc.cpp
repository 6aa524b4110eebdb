/*
 * Builds game descriptions in two stages and keeps them in one process-wide list searched front to
 * back. ForTable fills the table part, WithPlay consumes that object to add scene and player, and
 * Add stores the result for the lookups, which answer null for an unknown name.
 */
#include "core/GameDesc.h"

#include <utility>

namespace Core {

GameDesc GameDesc::ForTable(std::string sceneName, std::string cnName, std::string tableName, TableShape shape,
                            TableCheck check) {
  GameDesc d;
  d.sceneName = std::move(sceneName);
  d.cnName = std::move(cnName);
  d.tableName = std::move(tableName);
  d.tableShape = shape;
  d.checkTable = std::move(check);
  return d;
}

GameDesc GameDesc::WithPlay(std::function<void(engine::World&)> scene, std::function<bool(PlayHand&)> player) && {
  registerScene = std::move(scene);
  autoPlay = std::move(player);
  return std::move(*this);
}

std::vector<GameDesc>& GameCatalog::Games() {
  static std::vector<GameDesc> games;
  return games;
}

void GameCatalog::Add(GameDesc desc) {
  for (GameDesc& g : Games())
    if (g.sceneName == desc.sceneName) {
      g = std::move(desc);
      return;
    }
  // Growing the vector may move its elements, so pointers from Find or FindByTable must not be
  // held across an Add.
  Games().push_back(std::move(desc));
}

const std::vector<GameDesc>& GameCatalog::All() { return Games(); }

const GameDesc* GameCatalog::Find(std::string_view sceneName) {
  for (const GameDesc& g : Games())
    if (g.sceneName == sceneName) return &g;
  return nullptr;
}

const GameDesc* GameCatalog::FindByTable(std::string_view tableName) {
  for (const GameDesc& g : Games())
    if (g.tableName == tableName) return &g;
  return nullptr;
}

}  // namespace Core
