#include "games/ball_sort/Ball.h"

#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"

namespace ShiGuanGame::Scripts {

void Ball::Init(const Model::LevelParamData* curLevelParam, int ballTypeId) {
  ballTypeId_ = ballTypeId;
  int style = curLevelParam ? curLevelParam->SkinStyleID : 1;
  auto sprite = Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/ShiGuanGame/ShiGuan_Style" + std::to_string(style) +
                                                           "_Ball" + std::to_string(ballTypeId));
  if (auto* img = image.get()) {
    img->SetSprite(sprite);
    img->SetNativeSize();
  }
}

}  // namespace ShiGuanGame::Scripts
