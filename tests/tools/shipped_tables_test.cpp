// Checks every configuration table shipped under assets/GameConfig: it parses, passes its table check and
// holds a record for every level the stage content produces; plus the difficulty curve of the shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfigCheck.h"
#include "games/find_emoji/Model/LevelParamData.h"
#include "games/memory/Model/LevelParamData.h"

using nlohmann::json;

namespace {

// Loads the shipped tables from the source tree and holds them to the checks in Core. LoadTable
// reports a missing or unparsable file itself and returns nothing, so callers only have to stop.
// Parameterised tests run the table check and the level coverage once for each named table.
// PlayedLevels then joins the stage content with one game's table, and the difficulty tests
// compare each level with the one before it.
std::filesystem::path TablePath(const std::string& name) {
  return std::filesystem::path(MINDLOFT_SOURCE_DIR) / "assets" / "GameConfig" / (name + ".json");
}

// The parsed table, or nothing with a failure recorded that says why.
std::optional<json> LoadTable(const std::string& name) {
  const auto path = TablePath(name);
  std::ifstream in(path);
  // Tested before parsing, so that a missing file is reported with its path and not as a syntax
  // error at the start of an empty text.
  if (!in) {
    ADD_FAILURE() << "shipped table " << name << " is missing: expected " << path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return json::parse(text.str());
  } catch (const json::parse_error& e) {
    ADD_FAILURE() << name << ".json does not parse: " << e.what();
    return std::nullopt;
  }
}

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += "  " + l + "\n";
  return all;
}

// The parameter is a table's name without its extension.
class ShippedTableTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTableTest, ParsesAndPassesItsCheck) {
  const auto table = LoadTable(GetParam());
  // LoadTable has already recorded the reason; this only stops the test before the empty optional
  // is dereferenced.
  ASSERT_TRUE(table);
  const auto errors = Core::CheckConfigTable(GetParam(), *table);
  EXPECT_TRUE(errors.empty()) << GetParam() << " fails its check:\n" << Join(errors);
}

// This list is kept by hand: a new table gets no check until its name is added here. The last
// argument makes the table's name the suffix of the test's name, for which GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllTables, ShippedTableTest,
                         ::testing::Values("EmojiGameConfig", "FanPaiGameConfig", "GameMainConfig",
                                           "LabyrinthGameConfig", "PuzzleGameConfig", "ShiGuanGameConfig",
                                           "StageContentConfig"),
                         [](const auto& info) { return info.param; });

TEST(ShippedTableTest, NamesMatchTheFetchList) {
  std::set<std::string> shipped;
  // The name "x" only serves to reach the directory; no such file is needed.
  for (const auto& entry : std::filesystem::directory_iterator(TablePath("x").parent_path()))
    if (entry.path().extension() == ".json") shipped.insert(entry.path().stem().string());
  const std::vector<std::string> names = Core::ConfigTableNames();
  // The two loops compare the sets in both directions, so a table missing from the folder and a
  // stray file in it are each named.
  for (std::string_view name : names)
    EXPECT_TRUE(shipped.count(std::string(name))) << "no shipped copy of " << name;
  for (const std::string& name : shipped)
    EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end())
        << name << ".json is shipped but no table has that name";
}

// Its parameter is the table of one game, checked against the stage content.
class ShippedCoverageTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedCoverageTest, EveryLevelOfTheContentHasARecord) {
  const auto content = LoadTable("StageContentConfig");
  const auto table = LoadTable(GetParam());
  // Both tables are loaded before this point, so if both are bad, both reasons are recorded.
  ASSERT_TRUE(content && table);
  const auto errors = Core::CheckLevelCoverage(*content, GetParam(), *table);
  EXPECT_TRUE(errors.empty()) << Join(errors);
  // With no levels to cover, the coverage check would have nothing to find wrong; this makes sure
  // that the content plays the game at all.
  EXPECT_FALSE(Core::LevelsOfGame(*content, Core::SceneNameOfTable(GetParam())).empty())
      << "the content never plays " << GetParam();
}

// Only tables that hold records for a game's levels belong here; the stage content is the other
// side of the comparison.
INSTANTIATE_TEST_SUITE_P(GameTables, ShippedCoverageTest,
                         ::testing::Values("EmojiGameConfig", "FanPaiGameConfig", "LabyrinthGameConfig",
                                           "PuzzleGameConfig", "ShiGuanGameConfig"),
                         [](const auto& info) { return info.param; });

// The records of the levels the content plays, in level order.
template <class Record>
std::vector<Record> PlayedLevels(const std::string& tableName, bool underMain) {
  const auto content = LoadTable("StageContentConfig");
  const auto table = LoadTable(tableName);
  // An empty result makes the callers' ASSERT_GE stop them before they use front() or back().
  if (!content || !table) return {};
  // Some tables keep their levels under "main", others at the top; the caller says which.
  const json& levels = underMain ? table->at("main") : *table;
  std::vector<Record> records;
  // Records are keyed by the level number as text, so level 3 is found under "3". at() throws if a
  // level has no record.
  for (const auto& level : Core::LevelsOfGame(*content, Core::SceneNameOfTable(tableName)))
    records.push_back(levels.at(std::to_string(level.levelIndex)).get<Record>());
  return records;
}

// Along the stages a level never gets easier than the one before it, and both picture styles appear.
TEST(ShippedDifficultyTest, EmojiLevelsGetHarder) {
  const auto levels = PlayedLevels<Emoji::Scripts::Model::LevelParamData>("EmojiGameConfig", false);
  ASSERT_GE(levels.size(), 2u);
  std::set<int32_t> styles;
  for (size_t i = 0; i < levels.size(); ++i) {
    styles.insert(levels[i].SkinStyleID);
    if (i == 0) continue;
    const auto &a = levels[i - 1], &b = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    // Compares the number of cells and not the sides, so a board may change shape: 3 x 4 may be
    // followed by 2 x 6.
    EXPECT_GE(b.RowCount * b.ColumnCount, a.RowCount * a.ColumnCount);
    EXPECT_GE(b.TargetImageCount, a.TargetImageCount);
    EXPECT_LE(b.AllowErrorCount, a.AllowErrorCount);
  }
  // The steps above allow equal neighbours, so a flat row of levels would pass them; the last
  // board must be strictly larger than the first.
  EXPECT_GT(levels.back().RowCount * levels.back().ColumnCount, levels.front().RowCount * levels.front().ColumnCount);
  // Equality of the sets also rules out a third style.
  EXPECT_EQ(styles, (std::set<int32_t>{1, 2}));
}

TEST(ShippedDifficultyTest, MemoryLevelsGetHarder) {
  const auto levels = PlayedLevels<FanPaiGame::Script::Model::LevelParamData>("FanPaiGameConfig", true);
  ASSERT_GE(levels.size(), 2u);
  std::set<int32_t> styles;
  for (size_t i = 0; i < levels.size(); ++i) {
    styles.insert(levels[i].SkinStyleID);
    if (i == 0) continue;
    const auto &a = levels[i - 1], &b = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GE(b.RowCount * b.ColumnCount, a.RowCount * a.ColumnCount);
    EXPECT_GE(b.TargetCount, a.TargetCount);
    EXPECT_GE(b.TargetImageIndex.size(), a.TargetImageIndex.size());
    // Here harder means less time to memorise and fewer errors allowed, so these two comparisons
    // run the other way.
    EXPECT_LE(b.MemoryDuration, a.MemoryDuration);
    EXPECT_LE(b.ErrorCount, a.ErrorCount);
  }
  // As with the boards above, at least one real drop is needed over the whole run.
  EXPECT_LT(levels.back().MemoryDuration, levels.front().MemoryDuration);
  EXPECT_EQ(styles, (std::set<int32_t>{1, 2}));
}

}  // namespace
