/*
 * Builds the catalogue entry in two layers: the table part stands alone, and the full description
 * adds the scene registration and the autoplayer to it.
 */
#include "games/memory/Game.h"

#include "games/memory/FanPaiScene.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

Core::GameDesc DescribeTable() {
  namespace Model = FanPaiGame::Script::Model;
  return Core::GameDesc::ForTable("FanPai", "翻牌记忆", Model::kTableName,
                                   Core::TableShape::RecordDictionaryUnderMain, &Model::CheckTable);
}

Core::GameDesc Describe() { return DescribeTable().WithPlay(&RegisterFanPaiScene, &AutoPlay); }

}  // namespace FanPaiGame::Scripts
