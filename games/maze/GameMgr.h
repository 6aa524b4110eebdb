// The maze game manager: reads the level's row, loads the level's template and starts its board.
#pragma once
#include "core/BaseGameMgr.h"
#include "engine/math.h"
#include "engine/object.h"
#include "games/maze/Listeners.h"
#include "games/maze/MapGrid.h"

namespace engine {
class GameObject;
}

namespace Labyrinth::Scripts {
class BattleArea;
}

namespace Labyrinth::Scripts::Mgr {

class GameMgr : public Core::BaseGameMgr<GameMgr> {
 public:
  Listeners<Dir> OnTouchInput;
  Listeners<engine::Vec3> OnMoveCorner;
  Listeners<engine::Vec3> OnMoveOneGridEnd;
  Listeners<engine::Vec3> OnMoveUpdate;
  engine::Ref<BattleArea> battleArea;
  // Where the level template's instance is placed (the scene's world root).
  engine::Ref<engine::GameObject> battleRoot;
  const engine::Vec3 offsetVec{0.5f, 0.5f, 0};
  std::string TypeName() const override { return "GameMgr"; }

 protected:
  void Start() override;
  void _OnGameStart(const Core::Payload& tuple) override;
};

}  // namespace Labyrinth::Scripts::Mgr
