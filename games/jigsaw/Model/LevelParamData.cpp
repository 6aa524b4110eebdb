// Reading, writing and checking the jigsaw rows.
#include "games/jigsaw/Model/LevelParamData.h"

#include "core/ConfigCheck.h"

namespace PuzzleGame::Scripts::Model {

namespace {
// One field list serves reading, writing and checking, so the three cannot disagree about the
// keys.
constexpr auto Fields = Core::kLevelAndSkinFields;
}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "Puzzle LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  return Core::CheckRecords<LevelParamData>(
      kTableName, tableRoot, Core::TableShape::RecordDictionaryUnderMain, Fields,
      [](int32_t level, const LevelParamData& d, Core::RowErrors& row) {
        // The row's key and its LevelID are both passed, with the 10 templates as the upper limit.
        Core::CheckLevelAsset(row, level, d.LevelID, "template", kLevelTemplateCount);
        // With five styles the highest id passed as allowed is 4.
        Core::CheckSkinStyle(row, d.SkinStyleID, 0, kSkinStyleCount - 1);
      });
}

}  // namespace PuzzleGame::Scripts::Model
