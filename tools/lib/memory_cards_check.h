// The memory-card level checker: every row within the bounds the game needs, every level the stage
// content produces present, every picture generated, every bout dealt with exactly its counts, and
// the levels never easier than the one before.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tools {

struct MemoryCheckOptions {
  std::string assetRoot;  // generated assets; empty skips the picture check
  int dealSeeds = 200;    // deals tried per bout
};

// One readable line per problem; empty when the table is sound.
std::vector<std::string> CheckMemoryTable(const nlohmann::json& table, const nlohmann::json& stageContent,
                                          const MemoryCheckOptions& options);

}  // namespace Tools
