// Writing and reading the stored stage progress.
#include "lobby/Model/StageProgressParamData.h"

namespace Hall::Scripts::Model {

void to_json(nlohmann::ordered_json& j, const StageProgressParamData& data) {
  j = nlohmann::ordered_json::object();
  j["StageID"] = data.StageID;
  j["isFinish"] = data.isFinish;
  j["finishedGame"] = data.finishedGame;
}

void from_json(const nlohmann::ordered_json& j, StageProgressParamData& data) {
  if (!j.is_object())
    throw nlohmann::ordered_json::type_error::create(302, "a stage progress record must be an object", &j);
  if (auto it = j.find("StageID"); it != j.end()) {
    if (!it->is_number_integer())
      throw nlohmann::ordered_json::type_error::create(302, "StageID must be a whole number", &j);
    data.StageID = it->get<int32_t>();
  }
  if (auto it = j.find("isFinish"); it != j.end()) data.isFinish = it->get<bool>();
  if (auto it = j.find("finishedGame"); it != j.end()) data.finishedGame = it->get<std::vector<std::string>>();
}

std::string SerializeStageProgress(const std::vector<StageProgressParamData>& list) {
  nlohmann::ordered_json j = nlohmann::ordered_json::array();
  for (const auto& e : list) j.push_back(e);
  return j.dump();
}

std::vector<StageProgressParamData> DeserializeStageProgress(const std::string& text) {
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
  if (!j.is_array()) throw nlohmann::ordered_json::type_error::create(302, "the stage progress must be an array", &j);
  std::vector<StageProgressParamData> list;
  for (const auto& e : j) list.push_back(e.get<StageProgressParamData>());
  return list;
}

}  // namespace Hall::Scripts::Model
