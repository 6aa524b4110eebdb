// The trail: a line through the start and every turn taken, and a live segment to the figure.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/world2d/line_renderer.h"
#include "games/maze/MapGrid.h"
#include "games/maze/Model/LevelParamData.h"

namespace Labyrinth::Scripts {

class MovePath : public engine::Component {
 public:
  static constexpr float kWidth = 0.2f;
  static constexpr int kCornerVertices = 90, kCapVertices = 90;
  engine::Ref<engine::LineRenderer> lrCorner;
  engine::Ref<engine::LineRenderer> lrRealTime;
  std::vector<engine::Vec3> allPoint;  // turns, oldest first
  MapGrid* startGrid = nullptr;
  Model::LevelParamData curLevelParam;

  void OnInit(MapGrid* startGrid, const Model::LevelParamData& levelParamData);
  void OnMoveCorner(engine::Vec3 pos);
  void OnMoveUpdate(engine::Vec3 pos);
  std::string TypeName() const override { return "MovePath"; }

 protected:
  void OnDestroy() override;

 private:
  engine::Vec3 StartCentre() const;
};

// The colour of a line material ("color": [r, g, b, a]); white when it gives none.
engine::Color MaterialColor(const std::string& path);

}  // namespace Labyrinth::Scripts
