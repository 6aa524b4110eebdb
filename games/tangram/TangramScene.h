// Builds the free tangram board from its board file, as the editor would lay out the scene.
#pragma once
#include <string>

namespace engine {
class World;
}

namespace TangramDemo::Scripts {

inline const std::string kSceneName = "TangramDemo";
inline const std::string kBoardPath = "Prefabs/TangramBoard";

void RegisterTangramScene(engine::World& world);
void BuildTangramScene();

}  // namespace TangramDemo::Scripts
