// The framework's own scene names. Each mini-game's scene name is its identity everywhere in the game
// and comes from its description (Core::GameCatalog).
#pragma once
#include <string>

namespace Core {

struct SceneName {
  static inline const std::string Hall = "Hall";
  static inline const std::string Empty = "Empty";
};

}  // namespace Core
