// Reading, writing and checking the memory-card levels.
#include "games/memory/Model/LevelParamData.h"

#include <algorithm>

#include "core/ConfigCheck.h"
#include "games/memory/CardRules.h"

namespace FanPaiGame::Script::Model {

namespace {

constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
  visit("RowCount", d.RowCount);
  visit("ColumnCount", d.ColumnCount);
  visit("ErrorCount", d.ErrorCount);
  visit("MemoryDuration", d.MemoryDuration);
  visit("TargetCount", d.TargetCount);
  visit("TargetImageIndex", d.TargetImageIndex);
  visit("DisturbanceCount", d.DisturbanceCount);
  visit("DisturbanceImageIndex", d.DisturbanceImageIndex);
};

std::string Num(int64_t v) { return std::to_string(v); }

void CheckIcons(Core::RowErrors& row, const char* field, const std::vector<int32_t>& icons) {
  for (size_t i = 0; i < icons.size(); ++i)
    if (icons[i] < 1 || icons[i] > kIconCount)
      row.Add(std::string(field) + "[" + Num(static_cast<int64_t>(i)) + "] " + Num(icons[i]) +
              " has no picture (icons 1.." + Num(kIconCount) + ")");
}

void CheckRow(const LevelParamData& d, Core::RowErrors& row) {
  row.Range("SkinStyleID", d.SkinStyleID, 1, kSkinStyleCount);
  row.Range("RowCount", d.RowCount, 1, kMaxRowCount);
  row.Range("ColumnCount", d.ColumnCount, 1, kMaxColumnCount);
  if (d.RowCount >= 1 && d.RowCount <= kMaxRowCount && d.ColumnCount >= 1 && d.ColumnCount <= kMaxColumnCount &&
      !FanPaiGame::Scripts::CardRules::GridFits(d.RowCount, d.ColumnCount)) {
    const auto e = FanPaiGame::Scripts::CardRules::GridSize(d.RowCount, d.ColumnCount);
    row.Add("the " + Num(d.RowCount) + " x " + Num(d.ColumnCount) + " grid takes " + Num(static_cast<int64_t>(e.width)) +
            " x " + Num(static_cast<int64_t>(e.height)) + " at its scale, more than the board's " +
            Num(static_cast<int64_t>(FanPaiGame::Scripts::CardRules::kBoardWidth)) + " x " +
            Num(static_cast<int64_t>(FanPaiGame::Scripts::CardRules::kBoardHeight)));
  }
  if (d.ErrorCount < 0) row.Add("ErrorCount " + Num(d.ErrorCount) + " is negative");
  // Zero seconds would end the memorising phase in the same step that deals the pictures.
  row.Range("MemoryDuration", d.MemoryDuration, 1, kMaxMemoryDuration);

  // Dealing draws random cards until one qualifies: it only finishes when the counts leave a qualifying
  // card at every draw, and a bout is only won when exactly TargetCount cards show the target.
  const bool gridOk = d.RowCount >= 1 && d.ColumnCount >= 1;
  const int64_t cards = int64_t{d.RowCount} * d.ColumnCount;
  if (d.TargetCount < 1)
    row.Add("TargetCount " + Num(d.TargetCount) + " is less than 1");
  else if (gridOk && d.TargetCount > cards)
    row.Add("TargetCount " + Num(d.TargetCount) + " is more than the " + Num(cards) + " cards");
  if (d.DisturbanceCount < 0)
    row.Add("DisturbanceCount " + Num(d.DisturbanceCount) + " is negative");
  else if (gridOk && d.TargetCount >= 1 && d.TargetCount <= cards && d.TargetCount + d.DisturbanceCount > cards)
    row.Add("TargetCount " + Num(d.TargetCount) + " + DisturbanceCount " + Num(d.DisturbanceCount) +
            " is more than the " + Num(cards) + " cards");

  if (d.TargetImageIndex.empty()) row.Add("TargetImageIndex is empty: a level needs at least one bout");
  CheckIcons(row, "TargetImageIndex", d.TargetImageIndex);
  // Each distractor is drawn from the pool, so an empty pool cannot serve a positive count.
  if (d.DisturbanceCount > 0 && d.DisturbanceImageIndex.empty())
    row.Add("DisturbanceImageIndex is empty but DisturbanceCount is " + Num(d.DisturbanceCount));
  CheckIcons(row, "DisturbanceImageIndex", d.DisturbanceImageIndex);
  // A distractor that is a bout's target never stops looking like the target: clearing spare cards
  // would wait for ever for a card with another picture.
  for (size_t b = 0; b < d.TargetImageIndex.size(); ++b) {
    const int32_t target = d.TargetImageIndex[b];
    if (std::find(d.DisturbanceImageIndex.begin(), d.DisturbanceImageIndex.end(), target) !=
        d.DisturbanceImageIndex.end())
      row.Add("DisturbanceImageIndex holds " + Num(target) + ", the target of bout " +
              Num(static_cast<int64_t>(b) + 1));
  }
}

}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "FanPai LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  return Core::CheckRecords<LevelParamData>(kTableName, tableRoot, Core::TableShape::RecordDictionaryUnderMain, Fields, CheckRow);
}

}  // namespace FanPaiGame::Script::Model
