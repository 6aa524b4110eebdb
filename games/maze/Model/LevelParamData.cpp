// Reading, writing and checking the maze rows.
#include "games/maze/Model/LevelParamData.h"

#include "core/ConfigCheck.h"

namespace Labyrinth::Scripts::Model {

namespace {

constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
};

}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "Labyrinth LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  Core::ForEachRecord(
      kTableName, tableRoot, Core::TableShape::RecordDictionary, "level", errors,
      [](int32_t level, const nlohmann::json& record, Core::RowErrors& row) {
        LevelParamData d = Core::ReadCheckedRow<LevelParamData>(record, row, Fields);
        if (!row.TypesOk()) return;
        const std::string maps = "1.." + std::to_string(kLevelMapCount);
        // The game loads the map of the level index, so a level without a shipped map cannot start.
        if (level > kLevelMapCount) row.Add("no level map ships for this level (maps " + maps + ")");
        if (d.LevelID < 1 || d.LevelID > kLevelMapCount)
          row.Add("LevelID " + std::to_string(d.LevelID) + " names no shipped level map (" + maps + ")");
        else if (d.LevelID != level)
          row.Add("LevelID " + std::to_string(d.LevelID) + " names another map than the level's own (" +
                  std::to_string(level) + "), which is the one loaded");
        if (d.SkinStyleID < 1 || d.SkinStyleID > kSkinStyleCount)
          row.Add("SkinStyleID " + std::to_string(d.SkinStyleID) + " has no pictures (styles 1.." +
                  std::to_string(kSkinStyleCount) + ")");
      });
  return errors;
}

}  // namespace Labyrinth::Scripts::Model
