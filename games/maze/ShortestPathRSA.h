// The depth-first route search of the hint and of the authoring measure: one object per search.
#pragma once
#include <functional>
#include <vector>

#include "games/maze/MapGrid.h"

namespace Labyrinth::Scripts {

class ShortestPathRSA {
 public:
  using ArriveCb = std::function<void(const std::vector<MapGrid*>&)>;

  std::vector<MapGrid*> oldMapGrids;  // cells already expanded
  bool IsArrived = false;             // once set, every pending branch stops

  // Visits targetGrid after movePath (callers pass an empty list and no previous cell); arriveCb
  // gets the first route found in the order Right, Left, Up, Down, from the first cell to the end.
  void Move(std::vector<MapGrid*> movePath, MapGrid* targetGrid, MapGrid* preMapGrid, const ArriveCb& arriveCb);
};

// The route the search finds from `from`, or empty when the end cannot be reached.
std::vector<MapGrid*> FindRoute(MapGrid* from);

}  // namespace Labyrinth::Scripts
