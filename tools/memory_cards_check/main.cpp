// memory_cards_check: checks a memory-card table against the stage content and the generated pictures.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ConfigCheck.h"
#include "games/memory/CardRules.h"
#include "games/memory/Model/LevelParamData.h"
#include "tools/lib/memory_cards_check.h"
#include "games/memory/Game.h"
#include "lobby/Install.h"
#include "tools/lib/listed_games.h"
#include "tools/lib/json_file.h"

namespace {

constexpr const char* kUsage =
    "usage: memory_cards_check [TABLE.json] [--stages STAGES.json] [--assets DIR] [--seeds N]\n"
    "Without a table, checks the shipped FanPaiGameConfig.json. --assets also checks that every\n"
    "picture a level names is generated there. Exit status 0 only when every level is sound.\n";

}  // namespace

int main(int argc, char** argv) {
  // This checker links its own game only: it describes that game to the catalogue (the others by
  // their names, which the stage content uses), and the lobby installs the content's check.
  Core::GameCatalog::Add(FanPaiGame::Scripts::Describe());
  Tools::DescribeListedGamesByName();
  Hall::Scripts::Install();
  std::string tablePath = MEMORY_DEFAULT_TABLE, stagesPath = MEMORY_DEFAULT_STAGES;
  Tools::MemoryCheckOptions options;
  bool tableGiven = false;
  // An option counts only when a value follows it, so a trailing --seeds falls through to the
  // usage text and status 2, as does a second table path or an unknown flag.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--stages" && i + 1 < argc) {
      stagesPath = argv[++i];
    } else if (a == "--assets" && i + 1 < argc) {
      options.assetRoot = argv[++i];
    } else if (a == "--seeds" && i + 1 < argc) {
      // std::stoi throws on text that is not a number and on values too large for int. Both become
      // -1, so they meet the same rejection below as a typed 0.
      try {
        options.dealSeeds = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        options.dealSeeds = -1;
      }
      if (options.dealSeeds < 1) {
        std::cerr << kUsage;
        return 2;
      }
    } else if (!a.empty() && a[0] != '-' && !tableGiven) {
      tablePath = a;
      tableGiven = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  nlohmann::json table, stages;
  // Status 2 means the check could not run, while status 1 below means it ran and found errors.
  if (!Tools::ReadJsonFile(tablePath, table, std::cerr) || !Tools::ReadJsonFile(stagesPath, stages, std::cerr)) return 2;

  const auto errors = Tools::CheckMemoryTable(table, stages, options);
  for (const std::string& e : errors) std::cout << "error: " << e << "\n";
  // The report below relies on this exit: table.at("main") and rows.at() throw when the key they
  // ask for is missing.
  if (!errors.empty()) return 1;

  namespace CR = FanPaiGame::Scripts::CardRules;
  std::printf("%-6s %-6s %5s %6s %5s %7s %7s %6s %6s %11s\n", "level", "stage", "grid", "scale", "bouts", "targets",
              "distr.", "blank", "memo s", "errors ok");
  const auto rows = Core::ToRecordMap<FanPaiGame::Script::Model::LevelParamData>(table.at("main"));
  // Rows print in the order the stage content yields them, each joined to its table record by
  // levelIndex.
  for (const auto& l : Core::LevelsOfGame(stages, "FanPai")) {
    const auto& d = rows.at(l.levelIndex);
    const int n = d.RowCount * d.ColumnCount;
    // The blank column is what remains of the grid: 4 rows by 5 columns with 6 targets and 4
    // disturbances leaves 20 - 6 - 4 = 10.
    std::printf("%-6d %-6d %2dx%-2d %6.1f %5d %7d %7d %6d %6d %11d\n", l.levelIndex, l.stageID, d.RowCount,
                d.ColumnCount, CR::GridScale(d.ColumnCount), CR::BoutCount(d), d.TargetCount, d.DisturbanceCount,
                n - d.TargetCount - d.DisturbanceCount, d.MemoryDuration, d.ErrorCount);
  }
  // This total counts table records, not the lines printed above.
  std::printf("%zu levels sound\n", rows.size());
  return 0;
}
