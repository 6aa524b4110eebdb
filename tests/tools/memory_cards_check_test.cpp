// The memory-card level checker: the shipped table passes, and each kind of unsound table is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/lib/memory_cards_check.h"

namespace {
using nlohmann::json;

// Runs Tools::CheckMemoryTable on the shipped memory table and on small tables built here. The
// built tables begin with two identical sound levels and a stage content that plays both; a test
// then patches or removes level 2 and looks for the matching message. Errors come back as a list,
// which Join turns into one text to search or print. Pictures are looked up under the asset root
// given in the options.
json Shipped(const std::string& name) {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/" + name + ".json");
  return json::parse(in);
}

std::string AssetRoot() {
  // The environment variable wins. Otherwise the assets are expected beside the directory of the
  // running binary: /b/tests/t looks in /b/tests/../assets. /proc/self/exe exists on Linux only.
  if (const char* env = std::getenv("MINDLOFT_ASSET_DIR")) return env;
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / "assets").string();
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

// Two stages with the memory game: levels 1 and 2.
json TwoStages() {
  return json::parse(R"({"1": {"StageID": 1, "TaskCount": 1, "AllTrain": ["FanPai"]},
                         "2": {"StageID": 2, "TaskCount": 1, "AllTrain": ["FanPai", "ShiGuan"]}})");
}
// A sound level that the cases vary: 2 rows by 3 columns give 6 cards, and the two entries of
// TargetImageIndex give two bouts. No distractor is also a target.
json Row(int id) {
  return {{"LevelID", std::to_string(id)}, {"SkinStyleID", 1}, {"RowCount", 2}, {"ColumnCount", 3},
          {"ErrorCount", 2}, {"MemoryDuration", 4}, {"TargetCount", 2}, {"TargetImageIndex", {1, 2}},
          {"DisturbanceCount", 2}, {"DisturbanceImageIndex", {3, 4}}};
}
// Both levels carry the same settings, so the sound case also shows that equal difficulty is
// accepted, and one patched field is enough to make level 2 easier.
json TwoLevels() { return {{"main", {{"1", Row(1)}, {"2", Row(2)}}}}; }
}  // namespace

TEST(MemoryCardsCheck, ShippedTableIsSound) {
  Tools::MemoryCheckOptions o;
  o.assetRoot = AssetRoot();
  const auto errors = Tools::CheckMemoryTable(Shipped("FanPaiGameConfig"), Shipped("StageContentConfig"), o);
  EXPECT_TRUE(errors.empty()) << Join(errors);
}

TEST(MemoryCardsCheck, NamesEachProblem) {
  struct Case {
    const char* name;
    json level2patch;
    // Part of the joined errors, or nullptr when the list must be empty.
    const char* expected;
  } cases[] = {
      {"sound", json::object(), nullptr},
      {"distractor equal to a target", {{"DisturbanceImageIndex", {3, 2}}}, "holds 2, the target of bout 2"},
      {"no memorising time", {{"MemoryDuration", 0}}, "MemoryDuration 0 is outside"},
      {"grid beyond the board", {{"RowCount", 6}, {"ColumnCount", 4}}, "more than the board's"},
      {"fewer cards than the level before", {{"ColumnCount", 2}}, "cards 4 makes it easier than level 1 (6)"},
      {"more time than the level before", {{"MemoryDuration", 5}}, "MemoryDuration 5 makes it easier"},
      {"more errors allowed than before", {{"ErrorCount", 3}}, "ErrorCount 3 makes it easier"},
      {"fewer bouts than before", {{"TargetImageIndex", {1}}}, "bouts 1 makes it easier"},
      {"a picture index with no picture", {{"SkinStyleID", 2}, {"TargetImageIndex", {1, 99}}}, "99"},
  };
  Tools::MemoryCheckOptions o;
  o.assetRoot = AssetRoot();
  o.dealSeeds = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json table = TwoLevels();
    // A merge patch replaces the named fields, arrays as a whole, and keeps the rest; an empty
    // object changes nothing. With ColumnCount 2 the level has 2 x 2 = 4 cards against 6 in level
    // 1.
    table["main"]["2"].merge_patch(c.level2patch);
    const auto errors = Tools::CheckMemoryTable(table, TwoStages(), o);
    if (!c.expected) {
      EXPECT_TRUE(errors.empty()) << Join(errors);
      continue;
    }
    // Searches for a part of the text, so a patch may raise further errors without failing its
    // case.
    EXPECT_NE(Join(errors).find(c.expected), std::string::npos) << Join(errors);
  }
}

TEST(MemoryCardsCheck, EveryContentLevelNeedsARowAndItsPictures) {
  json table = TwoLevels();
  // The stage content still plays level 2, so the gap lies in the table alone.
  table["main"].erase("2");
  EXPECT_NE(Join(Tools::CheckMemoryTable(table, TwoStages(), {})).find("no record for level 2"), std::string::npos);

  // An asset root without the memory pictures: each missing path is named.
  const auto empty = std::filesystem::temp_directory_path() / ("memory_check_no_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  Tools::MemoryCheckOptions o;
  o.assetRoot = empty.string();
  // The same levels pass in the sound case above, so what is reported here comes from the empty
  // asset root.
  const std::string text = Join(Tools::CheckMemoryTable(TwoLevels(), TwoStages(), o));
  EXPECT_NE(text.find("picture Sprite/FanPai/FanPai_Style1_BG is not generated"), std::string::npos) << text;
  // Picture 4 appears only among the distractors, so this shows that their pictures are looked up
  // as well as the targets'.
  EXPECT_NE(text.find("FanPai_Style1_Icon4 is not generated"), std::string::npos) << text;
}
