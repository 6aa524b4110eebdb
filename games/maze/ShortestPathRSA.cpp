// ShortestPathRSA: recursive, depth-first, first route wins.
#include "games/maze/ShortestPathRSA.h"

#include <algorithm>

#include "engine/log.h"

namespace Labyrinth::Scripts {

void ShortestPathRSA::Move(std::vector<MapGrid*> movePath, MapGrid* targetGrid, MapGrid* preMapGrid,
                           const ArriveCb& arriveCb) {
  if (IsArrived || !targetGrid) return;
  movePath.push_back(targetGrid);
  // The end is recognised before the visited test, so a route may end on a cell seen before.
  if (targetGrid->type == GridType::End) {
    engine::Log::Info("寻路算法结束");
    IsArrived = true;
    if (arriveCb) arriveCb(movePath);
    return;
  }
  if (std::find(oldMapGrids.begin(), oldMapGrids.end(), targetGrid) != oldMapGrids.end()) return;
  oldMapGrids.push_back(targetGrid);
  for (MapGrid* next : targetGrid->CanMoveGrid()) {
    if (next == preMapGrid) continue;
    Move(movePath, next, targetGrid, arriveCb);
  }
}

std::vector<MapGrid*> FindRoute(MapGrid* from) {
  std::vector<MapGrid*> route;
  ShortestPathRSA search;
  search.Move({}, from, nullptr, [&](const std::vector<MapGrid*>& r) { route = r; });
  return route;
}

}  // namespace Labyrinth::Scripts
