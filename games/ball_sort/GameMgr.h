// The ball-sort game manager: reads the level's row and starts the level.
#pragma once
#include "core/BaseGameMgr.h"

namespace ShiGuanGame::Scripts {

class GameMgr : public Core::BaseGameMgr<GameMgr> {
 protected:
  void Start() override;
};

}  // namespace ShiGuanGame::Scripts
