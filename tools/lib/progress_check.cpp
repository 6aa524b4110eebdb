/*
 * Parses the stored text and walks its array once, one element per open stage, gathering a message
 * for each broken rule. Text that is not a JSON array ends the check at once, while a fault inside
 * an element leaves the later elements to be checked.
 */
#include "tools/lib/progress_check.h"

#include <set>

#include <nlohmann/json.hpp>

namespace tools {

std::vector<std::string> CheckStageProgress(const std::string& stored, int stageCount) {
  std::vector<std::string> errors;
  if (stored.empty()) return errors;
  // With exceptions off, malformed text comes back as a discarded value, which must be tested
  // before any other use.
  auto j = nlohmann::json::parse(stored, nullptr, false);
  if (j.is_discarded()) return {"stored progress is not JSON"};
  if (!j.is_array()) return {"stored progress is not an array"};
  if (j.empty()) errors.push_back("stored progress is an empty array");
  // With 10 stages at most 9 elements are accepted.
  if (static_cast<int>(j.size()) > stageCount - 1)
    errors.push_back("more stages open (" + std::to_string(j.size()) + ") than can be opened (" +
                     std::to_string(stageCount - 1) + ")");
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    std::string at = "element " + std::to_string(i);
    if (!e.is_object() || !e.contains("StageID") || !e.contains("isFinish") || !e.contains("finishedGame")) {
      errors.push_back(at + " lacks StageID, isFinish or finishedGame");
      continue;
    }
    // Position fixes the stage: element 0 must hold StageID 1. The type test comes first because
    // get would throw on a text value.
    if (!e["StageID"].is_number_integer() || e["StageID"].get<long long>() != static_cast<long long>(i + 1))
      errors.push_back(at + " is not stage " + std::to_string(i + 1));
    if (!e["isFinish"].is_boolean()) {
      // Only the last element may be unfinished, as it has no later stage behind it.
      errors.push_back(at + " isFinish is not a flag");
    } else if (i + 1 < j.size() && !e["isFinish"].get<bool>()) {
      errors.push_back(at + " is not finished although a later stage is open");
    }
    if (!e["finishedGame"].is_array()) {
      errors.push_back(at + " finishedGame is not a list");
      continue;
    }
    std::set<std::string> seen;
    for (auto& g : e["finishedGame"]) {
      if (!g.is_string()) {
        errors.push_back(at + " finishedGame holds a non-text");
        continue;
      }
      // insert reports false in `second` when the name was already there.
      if (!seen.insert(g.get<std::string>()).second)
        errors.push_back(at + " records " + g.get<std::string>() + " twice");
    }
  }
  return errors;
}

}  // namespace tools
