/*
 * Registers the lobby's scenes first, then those of each catalogue game that supplies a
 * registration function, then the standalone ones.
 */
#include "app/scenes.h"

#include "core/GameDesc.h"
#include "games/registry.h"
#include "lobby/HallScene.h"

namespace app {

void RegisterScenes(engine::World& world) {
  RegisterHallScenes(world);
  for (const Core::GameDesc& game : Core::GameCatalog::All())
    if (game.registerScene) game.registerScene(world);
  Games::RegisterStandaloneScenes(world);
}

}  // namespace app
