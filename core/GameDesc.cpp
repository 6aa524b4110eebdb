#include "core/GameDesc.h"

namespace Core {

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
