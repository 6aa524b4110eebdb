// One row of the maze table, and the check of that table.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Labyrinth::Scripts::Model {

struct LevelParamData {
  int32_t LevelID = 0;      // the row's id; names the level's map, which is loaded by level index
  int32_t SkinStyleID = 0;  // picture style of walls, end, role and trail
};

void from_json(const nlohmann::json& j, LevelParamData& data);
void to_json(nlohmann::json& j, const LevelParamData& data);

inline constexpr const char* kTableName = "LabyrinthGameConfig";
// Styles the asset generator draws (pictures and trail materials).
inline constexpr int32_t kSkinStyleCount = 2;
// Level maps that ship: "Prefabs/BattleArea_Labyrinth_Level{n}" for n in 1..kLevelMapCount.
inline constexpr int32_t kLevelMapCount = 10;

// Checks the whole table (a level dictionary at the root).
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot);

}  // namespace Labyrinth::Scripts::Model
