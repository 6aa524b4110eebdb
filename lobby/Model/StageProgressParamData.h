// The stored progress of one open stage, and the stored list of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Hall::Scripts::Model {

struct StageProgressParamData {
  int32_t StageID = 0;
  bool isFinish = false;                  // the next stage has been opened from this one
  std::vector<std::string> finishedGame;  // scene names won at least once, in the order of the first wins

  bool operator==(const StageProgressParamData&) const = default;
};

// Members in the stored order: StageID, isFinish, finishedGame.
void to_json(nlohmann::ordered_json& j, const StageProgressParamData& data);
// A missing member keeps its default; a member of the wrong type throws the JSON library's type_error.
void from_json(const nlohmann::ordered_json& j, StageProgressParamData& data);

// The stored text of the list: a JSON array of the records.
std::string SerializeStageProgress(const std::vector<StageProgressParamData>& list);
// The list a stored text holds; throws nlohmann::json::exception when the text is not an array of records.
std::vector<StageProgressParamData> DeserializeStageProgress(const std::string& text);

}  // namespace Hall::Scripts::Model
