// A maze level template as a level designer edits it: a Tiled map (JSON form) whose embedded
// tileset names the maze tiles, with the template's placed objects in an object layer.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "games/maze/MazeRules.h"

namespace Labyrinth::Scripts {

// A map that cannot be read or played; the message names the level.
class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of the template placed in the editor; `position` in cell units (y up, from the map's
// lower-left corner).
struct PlacedObject {
  std::string name;
  std::string type;
  engine::Vec3 position;
  int sortingOrder = 0;
};

struct LevelMap {
  // The whole painted tile layer, cells (0, 0) ... (width - 1, height - 1), rows from the bottom.
  MazeRules::PaintedMap layer;
  // The indexed rectangle of the map (the editor's fields); the whole layer unless set.
  engine::Vec3Int mapPos_LeftDown, mapPos_RightUp;
  int32_t NeedStepCount = 0;  // the authoring measure, kept with the map
  int tileSize = 128;         // editor pixels per cell
  std::vector<PlacedObject> objects;

  const PlacedObject* Object(const std::string& name) const;
  // The indexed rectangle as a painted map of its own (leftDown = mapPos_LeftDown).
  MazeRules::PaintedMap Region() const;
};

// The objects every template places.
const std::vector<std::string>& RequiredObjects();

// "Prefabs/BattleArea_Labyrinth_Level{level}".
std::string LevelTemplatePath(int level);

// Reads a Tiled JSON map. Throws MapError ("<levelName>: ...") on anything the game cannot use:
// no or several tile layers, a base64 layer, an external tileset, a gid no tileset names, a
// mirrored tile, a missing placed object, an indexed rectangle outside the layer.
LevelMap ReadLevelMap(const nlohmann::json& tiled, const std::string& levelName);
// Reads and checks that the map can be set up (CheckPaintedMap over the indexed rectangle).
LevelMap LoadPlayableMap(const nlohmann::json& tiled, const std::string& levelName);

// The Tiled JSON text of a map, with one line per row of tiles.
std::string WriteLevelMap(const LevelMap& map);

}  // namespace Labyrinth::Scripts
