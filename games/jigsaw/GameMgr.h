// The jigsaw's game manager and its table reader.
#pragma once
#include <map>

#include "core/BaseGameMgr.h"
#include "games/jigsaw/Model/LevelParamData.h"

namespace PuzzleGame::Scripts::Mgr {

// The level starts from the board view and the level manager, not from a start event.
class GameMgr : public Core::BaseGameMgr<GameMgr> {};

class ConfigMgr {
 public:
  static ConfigMgr& Ins();
  // "PuzzleGameConfig", member "main", by level index.
  std::map<int, Model::LevelParamData> GetConfig();
};

}  // namespace PuzzleGame::Scripts::Mgr
