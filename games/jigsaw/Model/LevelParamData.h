// One row of the jigsaw table, and the check of that table.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace PuzzleGame::Scripts::Model {

struct LevelParamData {
  int32_t LevelID = 0;      // the row's id; names the level's template, which is loaded by level index
  int32_t SkinStyleID = 0;  // picture style of the fragments
};

void from_json(const nlohmann::json& j, LevelParamData& data);
void to_json(nlohmann::json& j, const LevelParamData& data);

inline constexpr const char* kTableName = "PuzzleGameConfig";
// Styles the asset generator draws for the fragments: 0 .. kSkinStyleCount - 1 (the level editor
// cycles through the same five).
inline constexpr int32_t kSkinStyleCount = 5;
// Level templates that ship: "Prefabs/puzzle_level{n}" for n in 1..kLevelTemplateCount.
inline constexpr int32_t kLevelTemplateCount = 10;

// Checks the whole table (a level dictionary under "main").
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot);

}  // namespace PuzzleGame::Scripts::Model
