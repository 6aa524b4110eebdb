// One level of the memory-card table, and the check of that table.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace FanPaiGame::Script::Model {

struct LevelParamData {
  std::string LevelID;                         // identifier of the record; the game does not read it
  int32_t SkinStyleID = 0;                     // sprite set of backs, fronts and icons
  int32_t RowCount = 0;                        // grid rows
  int32_t ColumnCount = 0;                     // grid columns; also picks the grid scale
  int32_t ErrorCount = 0;                      // wrong taps allowed over the whole level
  int32_t MemoryDuration = 0;                  // seconds of memorising in every bout
  int32_t TargetCount = 0;                     // cards with the target picture in every bout
  std::vector<int32_t> TargetImageIndex;       // one target picture per bout; its length is the bout count
  int32_t DisturbanceCount = 0;                // cards with a distractor picture in every bout
  std::vector<int32_t> DisturbanceImageIndex;  // pool of distractor pictures
};

void from_json(const nlohmann::json& j, LevelParamData& data);
void to_json(nlohmann::json& j, const LevelParamData& data);

inline constexpr const char* kTableName = "FanPaiGameConfig";
// What the asset generator draws: styles 1..kSkinStyleCount, icons 1..kIconCount in each.
inline constexpr int32_t kSkinStyleCount = 2;
inline constexpr int32_t kIconCount = 12;
// Beyond these the cards do not fit the board at the smallest grid scale.
inline constexpr int32_t kMaxRowCount = 8;
inline constexpr int32_t kMaxColumnCount = 6;
inline constexpr int32_t kMaxMemoryDuration = 30;

// Checks the whole table (a level dictionary under "main"), including every condition the per-bout
// dealing of pictures needs to finish.
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot);

}  // namespace FanPaiGame::Script::Model
