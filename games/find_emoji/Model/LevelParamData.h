// One row of the find-the-emoji table, and the check of that table.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Emoji::Scripts::Model {

struct LevelParamData {
  int32_t LevelID = 0;               // the row's id; the game does not read it
  int32_t RowCount = 0;              // rows of cards
  int32_t ColumnCount = 0;           // columns of cards; also sets the card size
  int32_t AllowErrorCount = 0;       // wrong taps tolerated; the next one loses
  int32_t TargetCount = 0;           // kept in the table; the game does not read it
  int32_t TargetImageCount = 0;      // targets to find, one card each
  std::vector<int32_t> TargetImage;  // emoji ids of the targets
  int32_t DisturbanceImage = 0;      // emoji id shown on every other card
  int32_t SkinStyleID = 0;           // picture style
};

void from_json(const nlohmann::json& j, LevelParamData& data);
void to_json(nlohmann::json& j, const LevelParamData& data);

inline constexpr const char* kTableName = "EmojiGameConfig";
// What the asset generator draws: styles 1..kSkinStyleCount, emoji ids 0..kEmojiImageCount - 1 in
// each (the fixed lists of faces and animals in docs/art.md).
inline constexpr int32_t kSkinStyleCount = 2;
inline constexpr int32_t kEmojiImageCount = 24;
// The card area is 1240 units wide; beyond these the cards get too small to tap.
inline constexpr int32_t kMaxRowCount = 10;
inline constexpr int32_t kMaxColumnCount = 8;

// Checks the whole table (a level dictionary at the root).
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot);

}  // namespace Emoji::Scripts::Model
