// Writing and reading the stored stage progress.
#include "lobby/Model/StageProgressParamData.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "engine/json_read.h"
#include "engine/log.h"

namespace Hall::Scripts::Model {

// An ordered_json keeps members in the order they are assigned, so these lines fix the stored
// layout; the plain json type would sort the names and put finishedGame before isFinish.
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
    // Reading the number directly would quietly cut 2.7 to 2, so a fraction is refused before any
    // conversion.
    if (!it->is_number_integer())
      throw nlohmann::ordered_json::type_error::create(302, "StageID must be a whole number", &j);
    // Read whole, never cut: 4294967297 is not stage 1.
    const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                                               : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
    if (!fits) throw nlohmann::ordered_json::type_error::create(302, "StageID is out of the 32-bit range", &j);
    // Both branches of the check leave a value that int64_t can hold, so nothing is lost here.
    // Zero and negative numbers pass; ApplyStageProgressRules drops them later.
    data.StageID = static_cast<int32_t>(it->get<int64_t>());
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
  std::string error;
  const std::optional<nlohmann::ordered_json> read = engine::ReadOrderedJson(text, &error);
  if (!read) throw std::runtime_error("not JSON: " + error);
  const nlohmann::ordered_json& j = *read;
  if (!j.is_array()) throw nlohmann::ordered_json::type_error::create(302, "the stage progress must be an array", &j);
  std::vector<StageProgressParamData> list;
  // One bad record throws out of the loop and the records before it are lost too;
  // ReadStageProgress then starts afresh instead of keeping a part.
  for (const auto& e : j) list.push_back(e.get<StageProgressParamData>());
  return list;
}

// Works in three passes: a map keeps the first record of each allowed stage and sorts them, a walk
// over it stops at the first gap and filters the games, and the last pass derives isFinish from
// the position. With stages 1 to 5 in the content, a list of 1 and 3 passes the first check (the
// limit is 4), loses 3 because 2 is missing, and ends as stage 1 unfinished.
std::vector<std::string> ApplyStageProgressRules(std::vector<StageProgressParamData>& list,
                                                 const std::map<int, StageContentParamData>& content) {
  std::vector<std::string> problems;
  // The teaser, the last stage, never opens.
  const int openable = content.empty() ? 0 : content.rbegin()->first - 1;
  std::map<int, StageProgressParamData> byStage;
  int previous = 0;
  bool ordered = true;
  for (StageProgressParamData& e : list) {
    const std::string stage = "stage " + std::to_string(e.StageID);
    if (e.StageID < 1 || e.StageID > openable || content.count(e.StageID) == 0) {
      problems.push_back(stage + " cannot be open (stages 1 to " + std::to_string(openable) + " can)");
      continue;
    }
    if (byStage.count(e.StageID) > 0) {
      problems.push_back(stage + " is listed twice; the first is kept");
      continue;
    }
    // Compared with accepted records only: 1, 3, 2 is reported as out of order, while a dropped or
    // repeated stage does not count.
    if (e.StageID < previous) ordered = false;
    previous = e.StageID;
    byStage.emplace(e.StageID, std::move(e));
  }
  if (!ordered) problems.push_back("the stages are out of order");

  std::vector<StageProgressParamData> kept;
  for (auto& [id, e] : byStage) {
    if (id != static_cast<int>(kept.size()) + 1) {
      problems.push_back("stage " + std::to_string(kept.size() + 1) + " is missing; stage " + std::to_string(id) +
                         " and later are dropped");
      break;
    }
    const std::vector<std::string>& games = content.at(id).AllTrain;
    std::vector<std::string> finished;
    for (const std::string& g : e.finishedGame) {
      if (std::find(games.begin(), games.end(), g) == games.end())
        problems.push_back("stage " + std::to_string(id) + " has no game " + engine::Log::Quote(g, 40));
      else if (std::find(finished.begin(), finished.end(), g) != finished.end())
        problems.push_back("stage " + std::to_string(id) + " lists " + engine::Log::Quote(g, 40) + " twice");
      else
        finished.push_back(g);
    }
    e.finishedGame = std::move(finished);
    kept.push_back(std::move(e));
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    // A stage is finished exactly when the next one was opened from it.
    const bool finished = i + 1 < kept.size();
    // Has to follow the gap check, since dropping a stage can make an earlier one the last. Stage
    // 1 unfinished and stage 2 finished become the reverse, with two problems named.
    if (kept[i].isFinish != finished) {
      problems.push_back("stage " + std::to_string(kept[i].StageID) + (finished ? " is followed by an open stage but not finished"
                                                                                 : " is finished but no later stage is open"));
      kept[i].isFinish = finished;
    }
  }
  // Nothing is kept when every record was dropped, for instance when the content has fewer than
  // two stages and so none that can open.
  if (kept.empty()) kept.push_back(StageProgressParamData{1, false, {}});
  list = std::move(kept);
  return problems;
}

StageProgressReading ReadStageProgress(const std::string& text, const std::map<int, StageContentParamData>& content) {
  StageProgressReading r;
  try {
    r.list = DeserializeStageProgress(text);
    // An empty list has no open stage: the lobby could neither show nor unlock anything.
    if (r.list.empty()) throw std::runtime_error("the list holds no stage");
  } catch (const std::exception& e) {
    r.unreadable = true;
    r.problems.push_back(e.what());
    r.list = {StageProgressParamData{1, false, {}}};
    return r;
  }
  // Stays outside the try: the text did give a list, so unreadable remains false even if the rules
  // drop every record and put stage 1 in.
  r.problems = ApplyStageProgressRules(r.list, content);
  return r;
}

}  // namespace Hall::Scripts::Model
