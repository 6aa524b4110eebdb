// Reading, writing and checking the stage content records.
#include "lobby/Model/StageContentParamData.h"

#include <algorithm>
#include <set>

#include "core/ConfigCheck.h"
#include "core/GameDesc.h"

namespace Hall::Scripts::Model {

namespace {

// One field list drives reading, writing and checking, so a field added here reaches all three.
// Reading and writing hand single records to the shared record helpers, while CheckStageContent
// walks a whole table, gathers the problems as text and returns them together. It checks each row
// first, then the run of stage numbers across rows, and an empty result means nothing was found.
constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("StageID", d.StageID);
  visit("TaskCount", d.TaskCount);
  visit("AllTrain", d.AllTrain);
};

// The games a stage may hold: every game of the catalogue.
bool IsGameName(const std::string& name) { return Core::GameCatalog::Find(name) != nullptr; }

std::string GameNameList() {
  std::string list;
  for (const Core::GameDesc& g : Core::GameCatalog::All()) list += (list.empty() ? "" : ", ") + g.sceneName;
  return list;
}

}  // namespace

void from_json(const nlohmann::json& j, StageContentParamData& data) {
  Core::ReadRecord(j, "StageContentParamData", data, Fields);
}

void to_json(nlohmann::json& j, const StageContentParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckStageContent(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  std::set<int32_t> stages;
  Core::ForEachRecord(
      kStageContentTableName, tableRoot, Core::TableShape::RecordDictionary, "stage", errors,
      [&](int32_t key, const nlohmann::json& record, Core::RowErrors& row) {
        // Noted before the row is checked, so a stage with a faulty record is not also reported as
        // missing.
        stages.insert(key);
        StageContentParamData d = Core::ReadCheckedRow<StageContentParamData>(record, row, Fields);
        // The checks below need real values, so a row with wrongly typed fields stops here.
        if (!row.TypesOk()) return;
        if (d.StageID != key) row.Add("StageID " + std::to_string(d.StageID) + " differs from its key");
        const auto games = static_cast<int32_t>(d.AllTrain.size());
        const auto gameCount = Core::GameCatalog::All().size();
        if (games < 1 || games > static_cast<int32_t>(gameCount))
          row.Add("AllTrain holds " + std::to_string(games) + " games, a stage holds 1 to " +
                  std::to_string(gameCount));
        // Only known names enter the set, so an unknown name is reported as unknown each time it
        // occurs and never as a repeat.
        std::set<std::string> seen;
        for (const std::string& name : d.AllTrain) {
          if (!IsGameName(name))
            row.Add("AllTrain names \"" + name + "\", which is not a game (" + GameNameList() + ")");
          else if (!seen.insert(name).second)
            row.Add("AllTrain names \"" + name + "\" twice");
        }
        if (d.TaskCount < 1)
          row.Add("TaskCount " + std::to_string(d.TaskCount) + " is less than 1");
        else if (games >= 1 && d.TaskCount > games)
          row.Add("TaskCount " + std::to_string(d.TaskCount) + " is more than the stage's " + std::to_string(games) +
                  " games");
      });
  if (stages.empty()) return errors;
  // The set is ordered, so its last element is the highest stage number.
  const int32_t last = *stages.rbegin();
  // Gaps are reported one by one; a typo in a far key must not flood the report with millions of lines.
  int32_t missing = 0;
  // Keys 1, 2 and 5 report stages 3 and 4. The highest key is present by definition, so the loop
  // stops before it, and also after 20 missing stages.
  for (int32_t s = 1; s < last && missing < 20; ++s) {
    if (!stages.count(s)) {
      errors.push_back(std::string(kStageContentTableName) + ": stage " + std::to_string(s) +
                       " is missing (stages must run from 1 to " + std::to_string(last) + " without gaps)");
      ++missing;
    }
  }
  if (last < kMinStageCount)
    errors.push_back(std::string(kStageContentTableName) + ": " + std::to_string(last) +
                     " stage(s); at least 2 are needed, the last one being the locked teaser");
  return errors;
}

}  // namespace Hall::Scripts::Model
