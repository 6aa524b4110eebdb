// Builds the "FanPai" scene the way the editor lays it out: title, hint banners, card grid, guide, root.
#pragma once

namespace engine {
class World;
}

namespace FanPaiGame::Scripts {
void RegisterFanPaiScene(engine::World& world);
void BuildFanPaiScene();
}  // namespace FanPaiGame::Scripts
