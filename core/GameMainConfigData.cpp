// Reading, writing and checking the main table's record.
#include "core/GameMainConfigData.h"

#include "core/ConfigCheck.h"

namespace Core {

namespace {

// The one list of fields, shared by reading, writing and checking.
template <class Data, class Visit>
void Fields(Data& d, Visit&& visit) {
  visit("InterstitialMaxIntervalLevel", d.InterstitialMaxIntervalLevel);
  visit("InterstitialMaxIntervalDuration", d.InterstitialMaxIntervalDuration);
}

}  // namespace

void from_json(const nlohmann::json& j, GameMainConfigData& data) {
  RequireRecordObject(j, "GameMainConfigData");
  Fields(data, [&](const char* name, auto& field) { ReadField(j, name, field); });
}

void to_json(nlohmann::json& j, const GameMainConfigData& data) {
  j = nlohmann::json::object();
  Fields(data, [&](const char* name, const auto& field) { j[name] = field; });
}

std::vector<std::string> CheckGameMainConfig(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  ForEachRecord(
      kGameMainConfigName, tableRoot, TableShape::RecordDictionary, "record", errors,
      [](int32_t, const nlohmann::json& record, RowErrors& row) {
        GameMainConfigData d;
        Fields(d, [&](const char* name, auto& field) { row.Field(record, name, field); });
        if (!row.TypesOk()) return;
        if (d.InterstitialMaxIntervalLevel < 0)
          row.Add("InterstitialMaxIntervalLevel " + std::to_string(d.InterstitialMaxIntervalLevel) + " is negative");
        if (d.InterstitialMaxIntervalDuration < 0)
          row.Add("InterstitialMaxIntervalDuration " + std::to_string(d.InterstitialMaxIntervalDuration) +
                  " is negative");
      });
  return errors;
}

}  // namespace Core
