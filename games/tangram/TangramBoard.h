// The free tangram board as data: which piece pictures lie where, and the marker points of each.
// Shipped as "Prefabs/TangramBoard"; a board file is checked before anything is built from it.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace TangramDemo::Scripts {

struct BoardPiece {
  std::string name;                  // object name of the card ("Card0")
  std::string picture;               // resource path of its picture, shared with the jigsaw's fragments
  engine::Vec2 size;                 // picture size in canvas units
  engine::Vec2 position;             // anchored position on the board (canvas units, y up)
  float rotation = 0;                // degrees, counter-clockwise
  std::vector<engine::Vec2> markers; // marker points in the card's own space (centre origin, y up)
};

struct Board {
  engine::Vec2 referenceResolution{1080, 1920};
  std::vector<BoardPiece> pieces;
};

// Reads a board; on a malformed file returns nothing and says why in `error`.
std::optional<Board> ReadBoard(const nlohmann::json& root, std::string& error);

}  // namespace TangramDemo::Scripts
