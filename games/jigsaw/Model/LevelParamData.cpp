// Reading, writing and checking the jigsaw rows.
#include "games/jigsaw/Model/LevelParamData.h"

#include "core/ConfigCheck.h"

namespace PuzzleGame::Scripts::Model {

namespace {

constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
};

}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "Puzzle LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  Core::ForEachRecord(
      kTableName, tableRoot, Core::TableShape::RecordDictionaryUnderMain, "level", errors,
      [](int32_t level, const nlohmann::json& record, Core::RowErrors& row) {
        LevelParamData d = Core::ReadCheckedRow<LevelParamData>(record, row, Fields);
        if (!row.TypesOk()) return;
        const std::string templates = "1.." + std::to_string(kLevelTemplateCount);
        // The game loads the template of the level index, so a level without a shipped template has no board.
        if (level > kLevelTemplateCount)
          row.Add("no level template ships for this level (templates " + templates + ")");
        if (d.LevelID < 1 || d.LevelID > kLevelTemplateCount)
          row.Add("LevelID " + std::to_string(d.LevelID) + " names no shipped level template (" + templates + ")");
        else if (d.LevelID != level)
          row.Add("LevelID " + std::to_string(d.LevelID) + " names another template than the level's own (" +
                  std::to_string(level) + "), which is the one loaded");
        if (d.SkinStyleID < 0 || d.SkinStyleID >= kSkinStyleCount)
          row.Add("SkinStyleID " + std::to_string(d.SkinStyleID) + " has no pictures (styles 0.." +
                  std::to_string(kSkinStyleCount - 1) + ")");
      });
  return errors;
}

}  // namespace PuzzleGame::Scripts::Model
