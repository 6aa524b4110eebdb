// Reading, writing and checking the maze rows.
#include "games/maze/Model/LevelParamData.h"

#include "core/ConfigCheck.h"

namespace Labyrinth::Scripts::Model {

namespace {

template <class Data, class Visit>
void Fields(Data& d, Visit&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
}

}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::RequireRecordObject(j, "Labyrinth LevelParamData");
  Fields(data, [&](const char* name, auto& field) { Core::ReadField(j, name, field); });
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  j = nlohmann::json::object();
  Fields(data, [&](const char* name, const auto& field) { j[name] = field; });
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  Core::ForEachRecord(
      kTableName, tableRoot, Core::TableShape::RecordDictionary, "level", errors,
      [](int32_t level, const nlohmann::json& record, Core::RowErrors& row) {
        LevelParamData d;
        Fields(d, [&](const char* name, auto& field) { row.Field(record, name, field); });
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
