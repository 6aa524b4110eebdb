// Scene names; each mini-game's scene name is also its identity everywhere in the game.
#pragma once
#include <string>

namespace Core {

struct SceneName {
  static inline const std::string Hall = "Hall";
  static inline const std::string ShiGuan = "ShiGuan";
  static inline const std::string FanPai = "FanPai";
  static inline const std::string Emoji = "Emoji";
  static inline const std::string Puzzle = "Puzzle";
  static inline const std::string Labyrinth = "Labyrinth";
};

}  // namespace Core
