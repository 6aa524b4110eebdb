// Checks stored stage progress: it parses, and it keeps the invariants the lobby relies on.
#pragma once
#include <string>
#include <vector>

namespace tools {

// The text stored under "AllStageProgressData" (empty = fresh install, which is valid), checked
// against a content table of `stageCount` stages. Returns one message per broken rule.
std::vector<std::string> CheckStageProgress(const std::string& stored, int stageCount);

}  // namespace tools
