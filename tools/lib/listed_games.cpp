/*
 * Expands the game list into scene names and gives the catalogue a bare description for each one
 * it cannot find.
 */
#include "tools/lib/listed_games.h"

#include "core/GameDesc.h"

namespace Tools {

void DescribeListedGamesByName() {
  const char* scenes[] = {
#define MINDLOFT_GAME(scene, ns) scene,
#include "games/game_list.inc"
#undef MINDLOFT_GAME
  };
  for (const char* scene : scenes) {
    if (Core::GameCatalog::Find(scene)) continue;
    Core::GameDesc d;
    d.sceneName = scene;
    Core::GameCatalog::Add(std::move(d));
  }
}

}  // namespace Tools
