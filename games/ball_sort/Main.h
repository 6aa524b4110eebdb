// The ball-sort scene's root: starts the game manager, then the game's interface.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace ShiGuanGame::Scripts {

class GameMgr;
class UIMgr;

class Main : public engine::Component {
 public:
  engine::Ref<GameMgr> gameMgr;
  engine::Ref<UIMgr> uiMgr;

 protected:
  void Awake() override;
};

}  // namespace ShiGuanGame::Scripts
