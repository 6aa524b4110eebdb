// Registers every scene of the game with the world.
#pragma once

namespace engine {
class World;
}

namespace app {
void RegisterScenes(engine::World& world);
}
