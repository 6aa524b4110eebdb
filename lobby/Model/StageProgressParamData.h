// The stored progress of one open stage, and the stored list of them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lobby/Model/StageContentParamData.h"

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
// The list a stored text holds; throws (nlohmann::json::exception or std::runtime_error) when the text
// is not an array of records, nests too deep, or names a stage number beyond 32 bits.
std::vector<StageProgressParamData> DeserializeStageProgress(const std::string& text);

// Stored progress read against the content's rules: the open stages are 1, 2, ..., k in this order,
// each once, with k at most the last stage before the teaser; every stage but the last is finished;
// a stage's finished games are games of that stage, each once.
struct StageProgressReading {
  std::vector<StageProgressParamData> list;  // never empty: stage 1 at least
  bool unreadable = false;                   // the text gave no list at all; `list` is a fresh start
  std::vector<std::string> problems;         // what was wrong; empty when the text was kept as it was
};

// Keeps every record that fits the rules and drops or mends the rest, naming each change. Takes any
// bytes: it never throws on what it reads.
StageProgressReading ReadStageProgress(const std::string& text, const std::map<int, StageContentParamData>& content);
// The rules on a list already read; returns the problems found and mends `list` in place.
std::vector<std::string> ApplyStageProgressRules(std::vector<StageProgressParamData>& list,
                                                 const std::map<int, StageContentParamData>& content);

}  // namespace Hall::Scripts::Model
