#include "games/memory/Game.h"

#include "games/memory/FanPaiScene.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

Core::GameDesc DescribeTable() {
  Core::GameDesc d;
  d.sceneName = "FanPai";
  d.cnName = "翻牌记忆";
  d.tableName = FanPaiGame::Script::Model::kTableName;
  d.tableShape = Core::TableShape::RecordDictionaryUnderMain;
  d.checkTable = &FanPaiGame::Script::Model::CheckTable;
  return d;
}

Core::GameDesc Describe() {
  Core::GameDesc d = DescribeTable();
  d.registerScene = &RegisterFanPaiScene;
  d.autoPlay = &AutoPlay;
  return d;
}

}  // namespace FanPaiGame::Scripts
