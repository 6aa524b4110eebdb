// The jigsaw level checker against small layouts it must refuse, and the shipped ones it must pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "games/jigsaw/TangramPieces.h"
#include "tools/lib/puzzle_check.h"

namespace {

using PuzzleGame::Scripts::PuzzleLayout;

// Checks Tools::CheckPuzzleLevels on the ten shipped jigsaw layouts and on damaged copies of them.
// The fixture loads layouts, level table and stage content into memory; a test edits those members
// and then calls Check, which writes the layouts to a private directory and runs the checker
// there. The shipped files themselves are only read.
std::string AssetRoot() {
  if (const char* env = std::getenv("MINDLOFT_ASSET_DIR")) return env;
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / "assets").string();
}

nlohmann::json Read(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

bool AnyContains(const std::vector<std::string>& v, const std::string& part) {
  for (auto& s : v)
    if (s.find(part) != std::string::npos) return true;
  return false;
}

class PuzzleLevelsTest : public ::testing::Test {
 protected:
  PuzzleLevelsTest() {
    // Process id and test name together keep tests that run at the same time out of each other's
    // directory. The current test is already known when its fixture is constructed.
    dir_ = std::filesystem::temp_directory_path() /
           ("mindloft-puzzle-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    const std::string config = std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/";
    table_ = Read(config + "PuzzleGameConfig.json");
    stages_ = Read(config + "StageContentConfig.json");
    for (int level = 1; level <= 10; ++level)
      layouts_[level] = Read(src_ + "/puzzle_level" + std::to_string(level) + ".json");
  }
  ~PuzzleLevelsTest() override { std::filesystem::remove_all(dir_); }
  std::vector<std::string> Check(std::vector<Tools::PuzzleLevelReport>* reports = nullptr) {
    // Edits to layouts_ take effect only through this write, so they must come before Check. Each
    // temporary stream closes its file before the checker reads it.
    for (auto& [level, j] : layouts_) std::ofstream(dir_ / ("puzzle_level" + std::to_string(level) + ".json")) << j.dump();
    return Tools::CheckPuzzleLevels(dir_.string(), AssetRoot(), table_, stages_, reports);
  }
  std::filesystem::path dir_;
  std::string src_ = std::string(MINDLOFT_SOURCE_DIR) + "/assets/Prefabs";
  nlohmann::json table_, stages_;
  std::map<int, nlohmann::json> layouts_;
};

}  // namespace

TEST_F(PuzzleLevelsTest, TheShippedFiguresPassWithTheirCounts) {
  std::vector<Tools::PuzzleLevelReport> reports;
  auto errors = Check(&reports);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(reports.size(), 10u);
  // Reports come in level order, so index 1 is level 2; the next line confirms it.
  const auto& twin = reports[1];
  EXPECT_EQ(twin.level, 2);
  EXPECT_GT(twin.emptyCount, 0);
  EXPECT_LE(twin.solvedCount, twin.threshold);
  ASSERT_EQ(twin.missingCounts.size(), 2u);
  // The threshold must separate the two states: the solved figure counts at or below it, and the
  // figure lacking either fragment counts above it. Otherwise an unfinished puzzle would be taken
  // as solved.
  for (int c : twin.missingCounts) EXPECT_GT(c, twin.threshold);
}

TEST_F(PuzzleLevelsTest, AFragmentOutsideTheCountedViewIsCaught) {
  // The second peak far off to the side: the count cannot tell whether it lies there.
  layouts_[2]["top"][1]["pos"] = {2400, 0};
  auto errors = Check();
  EXPECT_TRUE(AnyContains(errors, "level 2: the figure without fragment 1 still counts as solved")) << errors.size();
}

TEST_F(PuzzleLevelsTest, MissingFilesPicturesAndGuideRulesAreCaught) {
  // Check writes only the layouts still in the map, so dropping the entry is what leaves level 2
  // without a file.
  layouts_.erase(2);
  std::filesystem::remove(dir_ / "puzzle_level2.json");
  layouts_[1]["guide"] = false;
  table_["main"]["1"]["SkinStyleID"] = 4;
  auto errors = Check();
  EXPECT_TRUE(AnyContains(errors, "level 2: no layout file puzzle_level2.json"));
  EXPECT_TRUE(AnyContains(errors, "level 1: the first level must be the guided one"));
}

TEST_F(PuzzleLevelsTest, ATableRowWithoutPicturesIsCaught) {
  table_["main"]["2"]["SkinStyleID"] = 7;
  EXPECT_TRUE(AnyContains(Check(), "SkinStyleID 7 has no pictures"));
}
