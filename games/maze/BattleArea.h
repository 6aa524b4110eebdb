// The level template's root: turns the painted map into the grid, re-skins the walls, fits the
// camera and the background, and places the figure and the end marker.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world2d/sprite_renderer.h"
#include "engine/world2d/tilemap.h"
#include "games/maze/MazeRules.h"
#include "games/maze/Model/LevelParamData.h"

namespace Labyrinth::Scripts {

class MapEditor;
class Role;
class MovePath;
class HintPath;

class BattleArea : public engine::Component {
 public:
  engine::Ref<MapEditor> _mapEditor;
  engine::Ref<Role> role;
  engine::Ref<engine::GameObject> objEnd;
  engine::Ref<MovePath> movePath;
  engine::Ref<HintPath> hintPath;
  std::unique_ptr<MazeRules::Grid> grid;  // owns the cells of mapGridList
  MapGrid* StartGrid = nullptr;
  MapGrid* EndGrid = nullptr;
  Model::LevelParamData curLevelParam;
  engine::Ref<engine::GameObject> mapBG;
  engine::Ref<engine::GameObject> sceneBG;  // the style's picture behind the whole board
  engine::TweenPtr endScaleTweener;

  void OnInit(const Core::Payload& tuple);
  void TilemapTo2DList(bool isDeleteStartPoint);
  void ChangMapSkin(const std::string& tileName, engine::Vec3Int tilePos);
  void AllMapGridSetNeighbor();
  void RedressMapBG();
  void InitRoleAndEnd();
  // The cell [row][column] counted from the map's lower-left cell.
  MapGrid* Cell(int row, int column) const { return grid ? grid->At(row, column) : nullptr; }
  std::string TypeName() const override { return "BattleArea"; }

 protected:
  void OnDestroy() override;

 private:
  std::map<std::string, engine::TilePtr> skinned_;
};

}  // namespace Labyrinth::Scripts
