// One cell of the maze grid: its kind, its tile-map position and its four neighbours.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace Labyrinth::Scripts {

enum class GridType : int32_t { Start = 0, End = 1, Road = 2, Wall = 3 };
enum class Dir : int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

inline constexpr Dir kNeighborOrder[] = {Dir::Right, Dir::Left, Dir::Up, Dir::Down};

inline Dir Opposite(Dir d) {
  switch (d) {
    case Dir::Left: return Dir::Right;
    case Dir::Right: return Dir::Left;
    case Dir::Up: return Dir::Down;
    default: return Dir::Up;
  }
}

inline const char* DirName(Dir d) {
  switch (d) {
    case Dir::Left: return "Left";
    case Dir::Right: return "Right";
    case Dir::Up: return "Up";
    default: return "Down";
  }
}

class MapGrid {
 public:
  GridType type = GridType::Start;
  // Tile-map cell coordinates; the cell's centre is pos + (0.5, 0.5, 0).
  engine::Vec3 pos;
  // Right, Left, Up, Down in that order for an open cell (walls included); empty for a wall.
  std::vector<std::pair<Dir, MapGrid*>> allNeighbor;

  // The neighbour in that direction, or null (a wall cell has none).
  MapGrid* Neighbor(Dir d) const {
    for (const auto& [dir, g] : allNeighbor)
      if (dir == d) return g;
    return nullptr;
  }
  // The open neighbours, in insertion order.
  std::vector<MapGrid*> CanMoveGrid() const {
    std::vector<MapGrid*> out;
    for (const auto& [dir, g] : allNeighbor)
      if (g && g->type != GridType::Wall) out.push_back(g);
    return out;
  }
  // A junction: three or four open sides (a bend is not one).
  bool IsCorner() const { return !allNeighbor.empty() && CanMoveGrid().size() > 2; }
};

}  // namespace Labyrinth::Scripts
