// Reading, writing and checking the main table's record.
#include "core/GameMainConfigData.h"

#include "core/ConfigCheck.h"

namespace Core {

namespace {

// The one list of fields, shared by reading, writing and checking.
constexpr auto Fields = [](auto& d, auto&& visit) {
  // Key and member are paired here once; a struct field left out of this list is neither read,
  // written nor checked.
  visit("InterstitialMaxIntervalLevel", d.InterstitialMaxIntervalLevel);
  visit("InterstitialMaxIntervalDuration", d.InterstitialMaxIntervalDuration);
};

}  // namespace

// nlohmann's get finds this by argument-dependent lookup, so it must stay in the record's own
// namespace.
void from_json(const nlohmann::json& j, GameMainConfigData& data) {
  Core::ReadRecord(j, "GameMainConfigData", data, Fields);
}

void to_json(nlohmann::json& j, const GameMainConfigData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckGameMainConfig(const nlohmann::json& tableRoot) {
  std::vector<std::string> errors;
  ForEachRecord(
      kGameMainConfigName, tableRoot, TableShape::RecordDictionary, "record", errors,
      [](int32_t, const nlohmann::json& record, RowErrors& row) {
        GameMainConfigData d = Core::ReadCheckedRow<GameMainConfigData>(record, row, Fields);
        // After a type error the range tests are skipped, since d then need not hold what the
        // table says.
        if (!row.TypesOk()) return;
        // Zero passes and -1 is reported; the two tests are independent, so one record can give
        // two lines.
        if (d.InterstitialMaxIntervalLevel < 0)
          row.Add("InterstitialMaxIntervalLevel " + std::to_string(d.InterstitialMaxIntervalLevel) + " is negative");
        if (d.InterstitialMaxIntervalDuration < 0)
          row.Add("InterstitialMaxIntervalDuration " + std::to_string(d.InterstitialMaxIntervalDuration) +
                  " is negative");
      });
  return errors;
}

}  // namespace Core
