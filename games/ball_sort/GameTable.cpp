// Ball sort's table as the tools see it; part of the rules library, so the table tools link no scene.
#include "games/ball_sort/Game.h"
#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/Solver.h"

namespace ShiGuanGame::Scripts {

Core::GameDesc DescribeTable() {
  auto d = Core::GameDesc::ForTable("ShiGuan", "试管玩法", "ShiGuanGameConfig",
                                    Core::TableShape::RecordDictionaryUnderMain, &Model::CheckTable);
  d.proveTable = [](const nlohmann::json& table) { return Tools::ProveBallSortTable(table); };
  return d;
}

}  // namespace ShiGuanGame::Scripts
