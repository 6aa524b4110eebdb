#include "app/scenes.h"

#include "games/ball_sort/ShiGuanScene.h"
#include "lobby/HallScene.h"

namespace app {

void RegisterScenes(engine::World& world) {
  RegisterHallScenes(world);
  ShiGuanGame::Scripts::RegisterShiGuanScene(world);
}

}  // namespace app
