// A ball: its colour id, its picture and the tube it last rested in.
#pragma once
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "games/ball_sort/Model/LevelParamData.h"

namespace ShiGuanGame::Scripts {

class ShiGuan;

class Ball : public engine::Component {
 public:
  int BallTypeId() const { return ballTypeId_; }
  engine::Ref<engine::Image> image;
  engine::Ref<ShiGuan> fromShiGuan;

  // Loads "Sprite/ShiGuanGame/ShiGuan_Style{skin}_Ball{id}" at its natural size.
  void Init(const Model::LevelParamData* curLevelParam, int ballTypeId);

 private:
  int ballTypeId_ = 0;
};

}  // namespace ShiGuanGame::Scripts
