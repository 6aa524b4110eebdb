// One stage of the stage content table, and the check of the whole content.
#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Hall::Scripts::Model {

struct StageContentParamData {
  int32_t StageID = 0;                // stage number from 1; equals the record's key
  int32_t TaskCount = 0;              // different games to win to complete the stage
  std::vector<std::string> AllTrain;  // scene names of the stage's games, in display order
};

void from_json(const nlohmann::json& j, StageContentParamData& data);
void to_json(nlohmann::json& j, const StageContentParamData& data);

inline constexpr const char* kStageContentTableName = "StageContentConfig";
inline constexpr int32_t kMinStageCount = 2;  // at least one playable stage before the teaser

// Checks everything the lobby relies on: stages 1..N without gaps, N >= 2, StageID equal to its key,
// 1..N games per stage from the N games of the catalogue with no repeat, 1 <= TaskCount <= the stage's games.
std::vector<std::string> CheckStageContent(const nlohmann::json& tableRoot);

}  // namespace Hall::Scripts::Model
