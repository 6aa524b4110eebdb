// Reading, writing and checking the maze rows.
#include "games/maze/Model/LevelParamData.h"

#include "core/ConfigCheck.h"

namespace Labyrinth::Scripts::Model {

namespace {
// One field list serves reading, writing and checking, so a field added or renamed here changes in
// all three at once.
constexpr auto Fields = Core::kLevelAndSkinFields;
}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "Labyrinth LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

// On top of the field list, the callback checks each row's map against the 10 maps that ship and
// its style with 1 and 2 as limits.
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  return Core::CheckRecords<LevelParamData>(
      kTableName, tableRoot, Core::TableShape::RecordDictionary, Fields,
      [](int32_t level, const LevelParamData& d, Core::RowErrors& row) {
        Core::CheckLevelAsset(row, level, d.LevelID, "map", kLevelMapCount);
        Core::CheckSkinStyle(row, d.SkinStyleID, 1, kSkinStyleCount);
      });
}

}  // namespace Labyrinth::Scripts::Model
