// One configuration table as text from outside: parsed, checked on its own and against the shipped stage
// content, and, once it passes, read as the game reads it. MINDLOFT_FUZZ_TABLE names the table.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ConfigCheck.h"
#include "core/GameDesc.h"
#include "tests/fuzz/table_readers.h"

namespace {
const nlohmann::json& ShippedContent() {
  static const nlohmann::json content = [] {
    std::ifstream in(MINDLOFT_SOURCE_DIR "/assets/GameConfig/StageContentConfig.json");
    return nlohmann::json::parse(in);
  }();
  return content;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InstallTables();
  const std::string name = MINDLOFT_FUZZ_TABLE;
  nlohmann::json table = nlohmann::json::parse(data, data + size, nullptr, false);
  if (table.is_discarded()) return 0;
  const auto problems = Core::CheckConfigTable(name, table);
  if (!Core::SceneNameOfTable(name).empty()) Core::CheckLevelCoverage(ShippedContent(), name, table);
  if (name == "StageContentConfig" && problems.empty()) {
    for (const Core::GameDesc& game : Core::GameCatalog::All()) Core::LevelsOfGame(table, game.sceneName);
  }
  if (problems.empty()) fuzzing::ReadCheckedTable(name, table);
  for (const auto& p : problems) Core::Describe(nlohmann::json(p));
  return 0;
}
