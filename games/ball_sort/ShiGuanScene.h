// Builds the "ShiGuan" scene the way the editor lays it out: board, rows, blocker, guide, root.
#pragma once

namespace engine {
class World;
}

namespace ShiGuanGame::Scripts {
void RegisterShiGuanScene(engine::World& world);
void BuildShiGuanScene();
}  // namespace ShiGuanGame::Scripts
