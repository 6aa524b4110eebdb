// Reading, writing and checking the ball-sort level rows.
#include "games/ball_sort/Model/LevelParamData.h"

#include <algorithm>
#include <map>

#include "core/ConfigCheck.h"

namespace ShiGuanGame::Scripts::Model {

namespace {

constexpr const char* kTableName = "ShiGuanGameConfig";

constexpr auto Fields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
  visit("ShiGuanCount", d.ShiGuanCount);
  visit("ShiGuan0", d.ShiGuan0);
  visit("ShiGuan1", d.ShiGuan1);
  visit("ShiGuan2", d.ShiGuan2);
  visit("ShiGuan3", d.ShiGuan3);
  visit("ShiGuan4", d.ShiGuan4);
  visit("ShiGuan5", d.ShiGuan5);
  visit("ShiGuan6", d.ShiGuan6);
  visit("ShiGuan7", d.ShiGuan7);
  visit("ShiGuan8", d.ShiGuan8);
  visit("ShiGuan9", d.ShiGuan9);
};

void CheckRow(const LevelParamData& d, Core::RowErrors& row) {
  if (std::find(kSkinStyleIds.begin(), kSkinStyleIds.end(), d.SkinStyleID) == kSkinStyleIds.end())
    row.Add("SkinStyleID " + std::to_string(d.SkinStyleID) + " is not 1 or 2");
  if (d.ShiGuanCount < 0)
    row.Add("ShiGuanCount " + std::to_string(d.ShiGuanCount) + " is negative");
  else if (d.ShiGuanCount > kMaxShiGuanCount)
    row.Add("ShiGuanCount " + std::to_string(d.ShiGuanCount) + " is more than " + std::to_string(kMaxShiGuanCount));

  for (int t = 0; t < kMaxShiGuanCount; ++t) {
    const std::vector<int32_t>& list = *d.ShiGuanList(t);
    const std::string field = kShiGuanFieldNames[t];
    if (list.size() > static_cast<size_t>(kMaxBallsPerShiGuan))
      row.Add(field + " holds " + std::to_string(list.size()) + " balls, more than " +
              std::to_string(kMaxBallsPerShiGuan));
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string where = field + "[" + std::to_string(k) + "]";
      if (list[k] < 0)
        row.Add(where + " colour " + std::to_string(list[k]) + " is negative");
      else if (list[k] > kMaxBallTypeId)
        row.Add(where + " colour " + std::to_string(list[k]) + " is above the highest ball picture " +
                std::to_string(kMaxBallTypeId));
    }
  }

  // Only the first ShiGuanCount lists become tubes, and a cap needs all four balls of a colour in
  // one tube: a colour with any other count keeps its tubes open for ever.
  const int built = std::clamp<int32_t>(d.ShiGuanCount, 0, kMaxShiGuanCount);
  std::map<int32_t, int> colourCount;
  for (int t = 0; t < built; ++t) {
    for (int32_t c : *d.ShiGuanList(t)) {
      if (c >= 0 && c <= kMaxBallTypeId) ++colourCount[c];  // a bad id is reported above
    }
  }
  for (const auto& [colour, n] : colourCount) {
    if (n != kMaxBallsPerShiGuan)
      row.Add("colour " + std::to_string(colour) + " appears " + std::to_string(n) + " times, not " +
              std::to_string(kMaxBallsPerShiGuan));
  }
}

}  // namespace

const std::array<const char*, kMaxShiGuanCount> kShiGuanFieldNames = {
    "ShiGuan0", "ShiGuan1", "ShiGuan2", "ShiGuan3", "ShiGuan4",
    "ShiGuan5", "ShiGuan6", "ShiGuan7", "ShiGuan8", "ShiGuan9"};

const std::vector<int32_t>* LevelParamData::ShiGuanList(int index) const {
  return const_cast<LevelParamData*>(this)->ShiGuanList(index);
}

std::vector<int32_t>* LevelParamData::ShiGuanList(int index) {
  switch (index) {
    case 0: return &ShiGuan0;
    case 1: return &ShiGuan1;
    case 2: return &ShiGuan2;
    case 3: return &ShiGuan3;
    case 4: return &ShiGuan4;
    case 5: return &ShiGuan5;
    case 6: return &ShiGuan6;
    case 7: return &ShiGuan7;
    case 8: return &ShiGuan8;
    case 9: return &ShiGuan9;
    default: return nullptr;
  }
}

void from_json(const nlohmann::json& j, LevelParamData& data) {
  Core::ReadRecord(j, "ShiGuan LevelParamData", data, Fields);
}

void to_json(nlohmann::json& j, const LevelParamData& data) {
  Core::WriteRecord(j, data, Fields);
}

std::vector<std::string> CheckTable(const nlohmann::json& tableRoot) {
  return Core::CheckRecords<LevelParamData>(kTableName, tableRoot, Core::TableShape::RecordDictionaryUnderMain, Fields, CheckRow);
}

}  // namespace ShiGuanGame::Scripts::Model
