// Reading, writing and checking the find-the-emoji rows.
#include "games/find_emoji/Model/LevelParamData.h"

#include "core/ConfigCheck.h"
#include "games/find_emoji/EmojiRules.h"

namespace Emoji::Scripts::Model {

namespace {

constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("RowCount", d.RowCount);
  visit("ColumnCount", d.ColumnCount);
  visit("AllowErrorCount", d.AllowErrorCount);
  visit("TargetCount", d.TargetCount);
  visit("TargetImageCount", d.TargetImageCount);
  visit("TargetImage", d.TargetImage);
  visit("DisturbanceImage", d.DisturbanceImage);
  visit("SkinStyleID", d.SkinStyleID);
};

std::string Num(int64_t v) { return std::to_string(v); }

void CheckRow(const LevelParamData& d, Core::RowErrors& row) {
  row.Range("RowCount", d.RowCount, 1, kMaxRowCount);
  row.Range("ColumnCount", d.ColumnCount, 1, kMaxColumnCount);
  if (d.AllowErrorCount < 0) row.Add("AllowErrorCount " + Num(d.AllowErrorCount) + " is negative");
  row.Range("SkinStyleID", d.SkinStyleID, 1, kSkinStyleCount);
  row.Range("DisturbanceImage", d.DisturbanceImage, 0, kEmojiImageCount - 1);

  // The random pick of distinct target cards only finishes when there are more cards than targets
  // (at equality it still works but logs an input error); with no target the level could not be won.
  const int64_t cards = int64_t{d.RowCount} * d.ColumnCount;
  if (d.TargetImageCount < 1)
    row.Add("TargetImageCount " + Num(d.TargetImageCount) + " is less than 1");
  else if (d.RowCount >= 1 && d.ColumnCount >= 1 && d.TargetImageCount >= cards)
    row.Add("TargetImageCount " + Num(d.TargetImageCount) + " must be less than the " + Num(cards) + " cards of a " +
            Num(d.RowCount) + "x" + Num(d.ColumnCount) + " grid");
  if (static_cast<int64_t>(d.TargetImage.size()) < d.TargetImageCount)
    row.Add("TargetImage holds " + Num(static_cast<int64_t>(d.TargetImage.size())) + " ids, fewer than the " +
            Num(d.TargetImageCount) + " targets");
  // Only the first TargetImageCount ids are shown; later ones are never read.
  for (size_t i = 0; i < d.TargetImage.size() && static_cast<int64_t>(i) < d.TargetImageCount; ++i) {
    const int32_t id = d.TargetImage[i];
    if (id < 0 || id >= kEmojiImageCount)
      row.Add("TargetImage[" + Num(static_cast<int64_t>(i)) + "] " + Num(id) + " is outside 0.." +
              Num(kEmojiImageCount - 1));
    // A target that looks like the distractor turns every card into that target.
    else if (id == d.DisturbanceImage)
      row.Add("TargetImage[" + Num(static_cast<int64_t>(i)) + "] " + Num(id) + " is the distractor's id");
    // Two slots showing one picture would ask for the same card twice.
    else
      for (size_t k = 0; k < i; ++k)
        if (d.TargetImage[k] == id) {
          row.Add("TargetImage[" + Num(static_cast<int64_t>(i)) + "] " + Num(id) + " repeats TargetImage[" +
                  Num(static_cast<int64_t>(k)) + "]");
          break;
        }
  }
  // The cards must fit the card area at their size (1240 / columns wide, less for few columns).
  if (d.RowCount >= 1 && d.ColumnCount >= 1 && d.RowCount <= kMaxRowCount && d.ColumnCount <= kMaxColumnCount &&
      !EmojiRules::GridFits(d.RowCount, d.ColumnCount))
    row.Add("a " + Num(d.RowCount) + "x" + Num(d.ColumnCount) + " grid of " +
            std::to_string(static_cast<int>(EmojiRules::CellSize(d.ColumnCount))) + "-unit cards does not fit the " +
            Num(EmojiRules::kBoardWidth) + "x" + Num(EmojiRules::kBoardHeight) + " card area");
}

}  // namespace

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "Emoji LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  return Core::CheckRecords<LevelParamData>(kTableName, tableRoot, Core::TableShape::RecordDictionary, Fields, CheckRow);
}

}  // namespace Emoji::Scripts::Model
