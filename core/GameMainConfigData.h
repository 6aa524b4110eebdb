// The main table's record (advertisement pacing) and the check of that table.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Core {

// One record of "GameMainConfig". Nothing in the game applies the two intervals yet; the record keeps the format.
struct GameMainConfigData {
  int32_t InterstitialMaxIntervalLevel = 0;     // interval between interstitials, in levels
  int32_t InterstitialMaxIntervalDuration = 0;  // interval between interstitials, in seconds
};

void from_json(const nlohmann::json& j, GameMainConfigData& data);
void to_json(nlohmann::json& j, const GameMainConfigData& data);

inline constexpr const char* kGameMainConfigName = "GameMainConfig";

// Checks the whole table: a dictionary of records keyed by id; both intervals are whole numbers >= 0.
std::vector<std::string> CheckGameMainConfig(const nlohmann::json& tableRoot);

}  // namespace Core
