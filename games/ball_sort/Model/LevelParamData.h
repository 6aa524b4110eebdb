// One row of the ball-sort level table "ShiGuanGameConfig", its JSON form and the table checker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ShiGuanGame::Scripts::Model {

// The board has two rows of five tubes; a row has no room for more.
inline constexpr int32_t kMaxShiGuanCount = 10;
// Seats in a tube: the most balls a tube list may hold.
inline constexpr int kMaxBallsPerShiGuan = 4;
// Highest colour id that has a ball picture ("ShiGuan_Style{0}_Ball0" ... "_Ball11").
inline constexpr int32_t kMaxBallTypeId = 11;
// Skins that have a set of ball pictures.
inline constexpr std::array<int32_t, 2> kSkinStyleIds = {1, 2};

struct LevelParamData {
  int32_t LevelID = 0;
  int32_t SkinStyleID = 0;
  int32_t ShiGuanCount = 0;
  std::vector<int32_t> ShiGuan0;
  std::vector<int32_t> ShiGuan1;
  std::vector<int32_t> ShiGuan2;
  std::vector<int32_t> ShiGuan3;
  std::vector<int32_t> ShiGuan4;
  std::vector<int32_t> ShiGuan5;
  std::vector<int32_t> ShiGuan6;
  std::vector<int32_t> ShiGuan7;
  std::vector<int32_t> ShiGuan8;
  std::vector<int32_t> ShiGuan9;

  // The ball list of tube `index` (0 ... 9), bottom ball first; nullptr for any other index.
  const std::vector<int32_t>* ShiGuanList(int index) const;
  std::vector<int32_t>* ShiGuanList(int index);
};

// Field names of the tube lists, by tube index.
extern const std::array<const char*, kMaxShiGuanCount> kShiGuanFieldNames;

// Reads the members by name: a missing member keeps its default, unknown members are ignored.
// A row that is not an object, or a member of the wrong type, throws (nlohmann::json errors).
void from_json(const nlohmann::json& j, LevelParamData& data);
// Writes every field, the ten tube lists included.
void to_json(nlohmann::json& j, const LevelParamData& data);

// Checks the whole "ShiGuanGameConfig" table (the object holding "main") and returns one text per
// fault, naming the table, the level and the field; an empty result means every row can be played.
std::vector<std::string> CheckTable(const nlohmann::json& tableRoot);

}  // namespace ShiGuanGame::Scripts::Model
