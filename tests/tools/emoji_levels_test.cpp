// The find-the-emoji level checker on small tables and drawn-up pictures.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/lib/emoji_level_check.h"

namespace {

using nlohmann::json;
using Tools::EmojiPicture;

// A 10 x 10 picture whose first `marked` pixels are red on white.
EmojiPicture Pic(int marked) {
  // Opaque white in alpha, red, green, blue order. With 100 pixels in all, a count of differing
  // pixels is also a percentage; marked must not exceed 100.
  EmojiPicture p{10, 10, std::vector<uint32_t>(100, 0xFFFFFFFFu)};
  for (int i = 0; i < marked; ++i) p.argb[i] = 0xFFFF0000u;
  return p;
}

// Both counts come from the target list, so they always agree with it, and a bad row is wrong only
// in the values its case passes in.
json Row(int rows, int cols, int errors, std::vector<int> targets, int distractor) {
  return {{"LevelID", 1},
          {"RowCount", rows},
          {"ColumnCount", cols},
          {"AllowErrorCount", errors},
          {"TargetCount", targets.size()},
          {"TargetImageCount", targets.size()},
          {"TargetImage", targets},
          {"DisturbanceImage", distractor},
          {"SkinStyleID", 1}};
}

// Stage 1 and 2 play the game, so levels 1 and 2 must exist.
const json kStages = json::parse(R"({"1": {"StageID": 1, "TaskCount": 1, "AllTrain": ["Emoji"]},
  "2": {"StageID": 2, "TaskCount": 1, "AllTrain": ["Emoji", "ShiGuan"]}})");

class EmojiLevelCheck : public ::testing::Test {
 protected:
  // Picture id n has its first 10 * n pixels marked: ids differ by 10 % per step.
  std::map<std::string, EmojiPicture> pictures;
  void SetUp() override {
    // Ids 0 to 9 exist in style 1 only. Two of them differ in 10 pixels for each step between
    // their ids, so 2 and 7 differ in 50.
    for (int id = 0; id < 10; ++id) pictures["Sprite/Emoji/Emoji_Style1_" + std::to_string(id)] = Pic(10 * id);
  }
  // The lambda stands in for reading picture files: an id missing from the map returns nullopt,
  // which is how a case gets a picture that was never drawn.
  Tools::EmojiCheckResult Check(const json& table) {
    return Tools::CheckEmojiLevels(table, kStages, [this](const std::string& path) -> std::optional<EmojiPicture> {
      auto it = pictures.find(path);
      if (it == pictures.end()) return std::nullopt;
      return it->second;
    });
  }
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += e + "\n";
    return s;
  }
  // A substring match lets a case name just the telling part of a message, and other errors may
  // stand beside it.
  static bool Has(const Tools::EmojiCheckResult& r, const std::string& part) {
    for (auto& e : r.errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(EmojiLevelCheck, ASoundTableHasItsFigures) {
  const auto r = Check({{"1", Row(3, 3, 3, {5}, 1)}, {"2", Row(4, 4, 2, {2, 7}, 4)}});
  EXPECT_TRUE(r.ok()) << Join(r.errors);
  ASSERT_EQ(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[1].cards, 16);
  // Pictures 2 and 4 have 20 and 40 marked pixels, a difference of 20 in 100. Target 7 is 30 away
  // from the distractor and 50 from target 2, so 0.2 is the smallest share.
  EXPECT_DOUBLE_EQ(r.levels[1].closestShare, 0.2);  // picture 2 against the distractor 4
  std::ostringstream out;
  Tools::PrintEmojiFigures(r, out);
  EXPECT_NE(out.str().find("20.0%"), std::string::npos) << out.str();
}

TEST_F(EmojiLevelCheck, CatchesEveryKindOfBadTable) {
  struct Case {
    const char* name;
    json table;
    const char* expected;
  };
  // A valid first level shared by most cases, so that the fault lies in level 2. It also sets the
  // mark for the difficulty cases: 9 cards and 3 allowed errors, against 4 cards in one case and 4
  // errors in another.
  const json good1 = Row(3, 3, 3, {5}, 1);
  // This has to be added before the checks run. Id 11 stays undrawn for the missing-picture case.
  pictures["Sprite/Emoji/Emoji_Style1_12"] = Pic(30);  // looks exactly like picture 3
  const std::vector<Case> cases = {
      {"a level the stages play is missing", {{"1", good1}}, "has no record for level 2"},
      {"level 1 with two targets",
       {{"1", Row(3, 3, 3, {5, 6}, 1)}, {"2", Row(4, 4, 2, {2, 7}, 4)}},
       "the guide shows one target, but the row has 2"},
      {"a picture that was not drawn",
       {{"1", good1}, {"2", Row(4, 4, 2, {2, 11}, 4)}},
       "picture Sprite/Emoji/Emoji_Style1_11 is missing"},
      {"a target drawn like the distractor",
       {{"1", good1}, {"2", Row(4, 4, 2, {12, 7}, 3)}},
       "pictures 3 and 12 of style 1 differ in only 0.0 %"},
      {"two targets drawn alike", {{"1", good1}, {"2", Row(4, 4, 2, {3, 12}, 7)}}, "pictures 3 and 12"},
      {"easier later level", {{"1", good1}, {"2", Row(2, 2, 3, {2}, 4)}}, "level 2: is easier than level 1"},
      {"more errors allowed later", {{"1", good1}, {"2", Row(4, 4, 4, {2}, 4)}}, "is easier than level 1"},
      {"zero columns", {{"1", good1}, {"2", Row(4, 0, 2, {2}, 4)}}, "ColumnCount 0 is outside"},
      {"more targets than cards", {{"1", good1}, {"2", Row(1, 2, 2, {2, 5, 6}, 4)}}, "must be less than the 2 cards"},
      {"grid too tall", {{"1", good1}, {"2", Row(7, 5, 2, {2}, 4)}}, "does not fit"},
  };
  // Only the expected message is required, since one bad value may break several rules at once.
  for (const Case& c : cases) {
    const auto r = Check(c.table);
    EXPECT_TRUE(Has(r, c.expected)) << c.name << "\n" << Join(r.errors);
  }
}

TEST(EmojiPictures, DifferingPixelsCountsClearDifferencesOnly) {
  EmojiPicture a = Pic(0), b = Pic(0);
  b.argb[3] = 0xFFFFFFF0u;  // a faint change within the tolerance
  b.argb[4] = 0xFF000000u;
  // Pixel 3 is off by 15 in blue alone and is not counted; pixel 4 goes from white to black and
  // is.
  EXPECT_EQ(Tools::DifferingPixels(a, b), 1);
  EXPECT_EQ(Tools::DifferingPixels(a, Pic(25)), 25);
  EmojiPicture small{5, 5, std::vector<uint32_t>(25, 0xFFFFFFFFu)};
  // The result is the pixel count of the 10 x 10 picture, not the 25 of the small one.
  EXPECT_EQ(Tools::DifferingPixels(a, small), 100);  // other sizes differ everywhere
}

}  // namespace
