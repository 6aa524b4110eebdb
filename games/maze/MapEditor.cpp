/*
 * Fits the board camera to the map and measures the level's step count. RedressCameraPos works out
 * the fit from the map's corners and stores it in fields, which UpdateCameraTransform copies to
 * the camera again on each Update, so changes belong in the fields.
 */
#include "games/maze/MapEditor.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "games/maze/BattleArea.h"
#include "games/maze/MazeRules.h"
#include "games/maze/ShortestPathRSA.h"

namespace Labyrinth::Scripts {

void MapEditor::OnInit() { mapSize = mapPos_RightUp - mapPos_LeftDown + engine::Vec3Int{1, 1, 0}; }

void MapEditor::RedressCameraPos() {
  engine::Log::Info("RedressCameraPos");
  const auto fit = MazeRules::FitCamera(mapPos_LeftDown, mapPos_RightUp);
  cameraPosX = fit.cameraPosX;
  cameraPosY = fit.cameraPosY;
  mapSize = fit.mapSize;
  cameraSize = fit.cameraSize;
  UpdateCameraTransform();
}

void MapEditor::UpdateCameraTransform() {
  auto* cam = battleCamera.get();
  if (!cam) return;
  cam->orthographicSize = cameraSize;
  cam->transform().SetLocalPosition({cameraPosX, cameraPosY, -15});
}

void MapEditor::GetStepCount() {
  NeedStepCount = 0;
  auto* area = GetComponent<BattleArea>();
  if (!area) return;
  // Cells and their neighbours are built before the route is searched; an empty route leaves the
  // count at 0.
  area->TilemapTo2DList(false);
  area->AllMapGridSetNeighbor();
  std::vector<MapGrid*> route = FindRoute(area->StartGrid);
  if (!route.empty()) NeedStepCount = MazeRules::NeedStepCount(route);
}

}  // namespace Labyrinth::Scripts
