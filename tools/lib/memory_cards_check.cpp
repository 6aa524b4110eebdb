/*
 * Checks a memory-card level table in stages, collecting readable messages instead of stopping at
 * the first fault. The table's own rules and its coverage of the stage content come first; a fault
 * there ends the run, since the rows could not be turned into records. Each row is then checked
 * for its pictures and for the deals the game's own rules produce from it, and last the rows are
 * compared with one another in key order.
 */
#include "tools/lib/memory_cards_check.h"

#include <algorithm>
#include <map>

#include "core/ConfigCheck.h"
#include "engine/random.h"
#include "games/memory/CardRules.h"
#include "games/memory/Model/LevelParamData.h"
#include "tools/lib/asset_manifest.h"

namespace Tools {
namespace {
namespace Model = FanPaiGame::Script::Model;
namespace CR = FanPaiGame::Scripts::CardRules;

std::string Level(int32_t key) { return "FanPaiGameConfig level " + std::to_string(key) + ": "; }

// Builds the names of the background, the front and one icon per listed index, all in the row's
// style. An index found in both lists, or twice in one, is looked up twice, so a missing icon can
// be reported more than once.
void CheckPictures(int32_t key, const Model::LevelParamData& d, const std::string& root, std::vector<std::string>& errors) {
  const std::string prefix = "Sprite/FanPai/FanPai_Style" + std::to_string(d.SkinStyleID) + "_";
  std::vector<std::string> paths = {prefix + "BG", prefix + "Front"};
  for (const auto* list : {&d.TargetImageIndex, &d.DisturbanceImageIndex})
    for (int32_t i : *list) paths.push_back(prefix + "Icon" + std::to_string(i));
  for (const std::string& p : paths)
    if (!ResourceExists(root, p)) errors.push_back(Level(key) + "picture " + p + " is not generated");
}

// Runs the game's DealBout and counts the result. Bout numbers start at 1 and TargetImageIndex at
// 0, so the list needs an entry for every bout. For 4 x 4 cards with 3 targets and 2 distractors,
// a deal must hold 16 cards, 3 of them the target and 11 blank.
void CheckDeals(int32_t key, const Model::LevelParamData& d, int seeds, std::vector<std::string>& errors) {
  const int n = d.RowCount * d.ColumnCount;
  for (int bout = 1; bout <= CR::BoutCount(d); ++bout) {
    const int target = d.TargetImageIndex[static_cast<size_t>(bout - 1)];
    for (int s = 0; s < seeds; ++s) {
      // The seed depends only on level, bout and attempt, so a reported deal can be repeated.
      // Level 2, bout 1 starts at 2 * 7919 + 104729 = 120567.
      engine::Random::Seed(static_cast<uint64_t>(key) * 7919u + static_cast<uint64_t>(bout) * 104729u + s);
      const std::vector<int> deal = CR::DealBout(d, bout);
      const auto targets = std::count(deal.begin(), deal.end(), target);
      const auto blanks = std::count(deal.begin(), deal.end(), CR::kBlank);
      if (static_cast<int>(deal.size()) != n || targets != d.TargetCount || blanks != n - d.TargetCount - d.DisturbanceCount) {
        errors.push_back(Level(key) + "bout " + std::to_string(bout) + " deals " + std::to_string(targets) + " targets and " +
                         std::to_string(blanks) + " blanks over " + std::to_string(deal.size()) + " cards");
        // One bad deal is enough: the rest of the level's seeds and bouts would mostly repeat the
        // message.
        return;
      }
    }
  }
}

// Along the levels a player meets them: more cards, bouts and distractors, less time and fewer allowed
// errors, or the same; never a step back.
void CheckGrowth(const std::map<int32_t, Model::LevelParamData>& rows, std::vector<std::string>& errors) {
  // Points into `rows`, whose elements stay in place during the loop. The map runs in ascending
  // key order, so a level is compared with the nearest lower one even when numbers are skipped.
  const Model::LevelParamData* prev = nullptr;
  int32_t prevKey = 0;
  for (const auto& [key, d] : rows) {
    if (prev) {
      const int32_t level = key;  // clang 14 cannot capture a structured binding in a lambda
      auto easier = [&](const char* what, int before, int now, bool moreIsHarder) {
        // Equal values pass both ways. Going from 12 cards to 10 is reported because 10 < 12; a
        // MemoryDuration going from 5 to 6 is reported because 6 > 5.
        if (moreIsHarder ? now < before : now > before)
          errors.push_back(Level(level) + what + " " + std::to_string(now) + " makes it easier than level " +
                           std::to_string(prevKey) + " (" + std::to_string(before) + ")");
      };
      easier("cards", prev->RowCount * prev->ColumnCount, d.RowCount * d.ColumnCount, true);
      easier("bouts", CR::BoutCount(*prev), CR::BoutCount(d), true);
      easier("DisturbanceCount", prev->DisturbanceCount, d.DisturbanceCount, true);
      easier("MemoryDuration", prev->MemoryDuration, d.MemoryDuration, false);
      easier("ErrorCount", prev->ErrorCount, d.ErrorCount, false);
    }
    prev = &d;
    prevKey = key;
  }
}

}  // namespace

std::vector<std::string> CheckMemoryTable(const nlohmann::json& table, const nlohmann::json& stageContent,
                                          const MemoryCheckOptions& options) {
  std::vector<std::string> errors = Model::CheckTable(table);
  for (const std::string& e : Core::CheckLevelCoverage(stageContent, Model::kTableName, table)) errors.push_back(e);
  if (!errors.empty()) return errors;  // the rows below are read as records: only once they are sound

  const auto rows = Core::ToRecordMap<Model::LevelParamData>(table.at("main"));
  for (const auto& [key, d] : rows) {
    if (!options.assetRoot.empty()) CheckPictures(key, d, options.assetRoot, errors);
    CheckDeals(key, d, options.dealSeeds, errors);
  }
  CheckGrowth(rows, errors);
  return errors;
}

}  // namespace Tools
