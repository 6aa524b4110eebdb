// Stage content, the stored progress and its JSON, damaged progress, the unlocking rule, level numbers and props.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/records_fixture.h"
#include "engine/assets.h"
#include "engine/temp_dir_fixture.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Model/HallModel.h"

using Hall::Scripts::Model::FinishCase;
using Hall::Scripts::Model::GameModel;
using Hall::Scripts::Model::HallModel;
using Hall::Scripts::Model::MyListItemModel;
using Hall::Scripts::Model::StageProgressParamData;
using nlohmann::json;

namespace {

constexpr const char* kKey = "AllStageProgressData";

// Reads the shipped table straight from its file, without going through HallModel, so that the
// model's own reading can be compared with it.
json ShippedContent() {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/StageContentConfig.json");
  return json::parse(in);
}

struct HallModelTest : ::testing::Test {
  testing_support::Records fw;
  // A reference into fw, so it has to be declared after fw: members are initialised in the order
  // of their declaration.
  engine::SettingsStore& store = fw.store.store();

  // The models exist from here on, before any test body runs. A test that writes to the store by
  // hand has to call Restart() for new models to read it.
  HallModelTest() { fw.Launch(testing_support::LocalTime(2024, 3, 15)); }
  HallModel& hall() { return *HallModel::Ins; }
  // A restart: the models again, on the same store.
  void Restart() { fw.Launch(testing_support::LocalTime(2024, 3, 15, 13)); }
  // Keeps, out of the user properties sent so far, those that carry an unlock. Other properties go
  // through the same call and would otherwise disturb the comparisons.
  std::vector<json> UnlockReports() {
    std::vector<json> out;
    for (const auto& j : fw.JsonArgsOf("setThinkingDataUserProperty", 0))
      if (j.contains("user_unlock")) out.push_back(j);
    return out;
  }
};

// The first stage is open by default in memory only. Nothing is written until there is a win or an
// unlock to keep.
TEST_F(HallModelTest, FreshInstallHasStageOneOpenAndStoresNothing) {
  const auto& list = hall().GetAllStageProgress();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (StageProgressParamData{1, false, {}}));
  EXPECT_FALSE(store.HasKey(kKey));
  ASSERT_NE(GameModel::Ins, nullptr);
  // PropData is 0 until GetPropNum() is called. With no stored number that call answers 1 and
  // fills PropData, yet leaves the store without the key.
  EXPECT_EQ(GameModel::Ins->PropData, 0);
  EXPECT_EQ(GameModel::Ins->GetPropNum(), 1);
  EXPECT_EQ(GameModel::Ins->PropData, 1);
  EXPECT_FALSE(store.HasKey("PropNum"));
  // The stored number is looked up at each call: 4 is returned although the same model has just
  // answered 1.
  store.SetInt("PropNum", 4);
  EXPECT_EQ(GameModel::Ins->GetPropNum(), 4);
}

TEST_F(HallModelTest, WinsAndUnlocksAreStoredAsTheExactJson) {
  // One win of the stage's two games leaves isFinish false. The strings are compared whole, so
  // member order and the absence of spaces are part of the stored form.
  hall().UpdateStageProgress(1, "ShiGuan");
  EXPECT_EQ(store.GetString(kKey), R"([{"StageID":1,"isFinish":false,"finishedGame":["ShiGuan"]}])");
  hall().UpdateStageProgress(1, "FanPai");
  // Drops the calls recorded during the two wins, so that the report found below can only come
  // from the unlock.
  engine::DeviceSdk::Clear();
  // Opening stage 2 does two things to the list: it marks stage 1 as finished and appends an empty
  // record for stage 2. The wins alone did not finish stage 1.
  hall().UnlockStage(2);
  EXPECT_EQ(store.GetString(kKey),
            R"([{"StageID":1,"isFinish":true,"finishedGame":["ShiGuan","FanPai"]},)"
            R"({"StageID":2,"isFinish":false,"finishedGame":[]}])");
  EXPECT_EQ(UnlockReports(), (std::vector<json>{json{{"user_unlock", 2}}}));

  const std::string before = store.GetString(kKey);
  engine::DeviceSdk::Clear();
  // Unlocking an open stage must be harmless: no second record, no change in the store and no
  // second report.
  hall().UnlockStage(2);  // already open
  EXPECT_EQ(store.GetString(kKey), before);
  EXPECT_TRUE(UnlockReports().empty());
}

TEST_F(HallModelTest, AWinInAStageWithoutARecordAppendsOne) {
  // Stage 1 is the only record at this point. The win adds a record for stage 3 behind it, without
  // inventing one for stage 2 and without finishing stage 1.
  hall().UpdateStageProgress(3, "Emoji");
  const auto& list = hall().GetAllStageProgress();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], (StageProgressParamData{3, false, {"Emoji"}}));
  EXPECT_EQ(store.GetString(kKey),
            R"([{"StageID":1,"isFinish":false,"finishedGame":[]},{"StageID":3,"isFinish":false,"finishedGame":["Emoji"]}])");
}

TEST_F(HallModelTest, StoredProgressReadsBackAfterARestartWhateverItsLayout) {
  hall().UpdateStageProgress(1, "FanPai");
  hall().UpdateStageProgress(1, "ShiGuan");
  hall().UnlockStage(2);
  hall().UpdateStageProgress(2, "Labyrinth");
  // Declared without a reference, so this is a copy. The restart builds the models anew, and the
  // list of the old model could not be relied on for the comparison.
  const auto written = hall().GetAllStageProgress();
  Restart();
  EXPECT_EQ(hall().GetAllStageProgress(), written);

  // Another writer's spacing and member order read the same.
  store.SetString(kKey, "[ {\"finishedGame\" : [\"FanPai\"], \"isFinish\": false, \"StageID\": 1} ]");
  Restart();
  EXPECT_EQ(hall().GetAllStageProgress(), (std::vector<StageProgressParamData>{{1, false, {"FanPai"}}}));
  EXPECT_FALSE(store.HasKey(HallModel::kUnreadableProgressKey));
}

TEST_F(HallModelTest, UnreadableStoredProgressIsKeptAsideAndTheGameStartsFromStageOne) {
  const std::string cases[] = {
      "not json at all",
      R"([{"StageID":1,"isFinish":false,"finishedGame":["ShiGuan"])",  // cut short
      R"({"StageID":1})",                                                // an object, not a list
      "[]",                                                              // no open stage
      "[1, 2]",
      R"([{"StageID":"1","isFinish":false,"finishedGame":[]}])",
      R"([{"StageID":1,"isFinish":"yes","finishedGame":[]}])",
      R"([{"StageID":1,"isFinish":false,"finishedGame":"ShiGuan"}])",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // Clears the backup of the case before as well. Otherwise an old copy could stand under the
    // backup key and hide that this case made none.
    store.DeleteAll();
    store.SetString(kKey, text);
    Restart();
    // Capturing can start after the restart because stored progress is read by the first
    // GetAllStageProgress() call, and the error is logged there.
    engine::LogCapture log;
    const auto& list = hall().GetAllStageProgress();
    EXPECT_EQ(list, (std::vector<StageProgressParamData>{{1, false, {}}}));
    EXPECT_EQ(store.GetString(HallModel::kUnreadableProgressKey), text);
    // Unreadable text is moved away and not replaced by a default list: the main key stays empty
    // until the next win writes it, as the lines below show.
    EXPECT_FALSE(store.HasKey(kKey));
    // One error for the whole text, however many parts of it are wrong.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    // The lobby can be built and played on.
    EXPECT_EQ(hall().BuildListItems().size(), 2u);
    hall().UpdateStageProgress(1, "ShiGuan");
    EXPECT_EQ(store.GetString(kKey), R"([{"StageID":1,"isFinish":false,"finishedGame":["ShiGuan"]}])");
  }
}

// Input that parses badly in more dangerous ways than plain nonsense: nesting deep enough to
// exhaust the stack of a recursive reader, and numbers too large for a stage ID.
TEST_F(HallModelTest, UnreadableProgressIsRefusedWithoutCrashOrACutNumber) {
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  // The negative ID also ends up as 1 when cut to 32 bits, since -4294967295 + 4294967296 = 1. The
  // last one is the largest unsigned 64-bit number, which would become -1. A range check has to
  // come before the conversion to int.
  const std::string cases[] = {
      deep,
      R"([{"StageID":4294967297,"isFinish":false,"finishedGame":[]}])",  // would read as 1 if cut to 32 bits
      R"([{"StageID":-4294967295,"isFinish":false,"finishedGame":[]}])",
      R"([{"StageID":18446744073709551615,"isFinish":false,"finishedGame":[]}])",
  };
  for (const std::string& text : cases) {
    // The nested text is 100000 characters long, so the trace shows only its beginning.
    SCOPED_TRACE(text.substr(0, 80));
    store.DeleteAll();
    store.SetString(kKey, text);
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(hall().GetAllStageProgress(), (std::vector<StageProgressParamData>{{1, false, {}}}));
    EXPECT_EQ(store.GetString(HallModel::kUnreadableProgressKey), text);
    EXPECT_FALSE(store.HasKey(kKey));
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    // The message may quote the stored text only in part: the first case alone would make it more
    // than 100000 characters long. The backup above still holds the whole text.
    EXPECT_LT(log.Texts(engine::LogLevel::Error)[0].size(), 600u);
  }
}

// Progress that reads but breaks the lobby's rules (from a build with more stages, edited by hand):
// what fits is kept, the original is kept aside, and the lobby can be built from what is left.
struct RuleCase {
  const char* label;
  std::string stored;
  // The list expected after mending, both right after the first read and again after one more
  // restart.
  std::vector<StageProgressParamData> kept;
};

TEST_F(HallModelTest, ProgressBreakingTheRulesKeepsWhatIsValidAndTheLobbyStarts) {
  const int n = static_cast<int>(ShippedContent().size());  // the teaser is stage n
  // Builds one stored record. The games default to none, so most cases state only the stage and
  // its finished flag.
  auto stage = [](int id, bool finish, std::vector<std::string> games = {}) {
    return json{{"StageID", id}, {"isFinish", finish}, {"finishedGame", games}};
  };
  json everyStage = json::array();
  // Stages 1 to n-1 are finished and the teaser is the open one at the end.
  for (int s = 1; s <= n; ++s) everyStage.push_back(stage(s, s < n));
  std::vector<StageProgressParamData> allButTeaser;
  // Dropping the teaser makes stage n-1 the last record, and the last one may not be finished.
  // With n = 5 the result is 1, 2 and 3 finished and 4 open.
  for (int s = 1; s < n; ++s) allButTeaser.push_back({s, s < n - 1, {}});
  // The kept list runs 1, 2, 3 without a gap, with every stage but the last finished. In the gap
  // case stage 3 goes because 2 is missing; stage 1 is then the last and turns from finished to
  // open. Of a stage listed twice the first record stays, and the games of the second are not
  // merged into it. Games the stage does not list are dropped, and repeated ones are kept once.
  const RuleCase cases[] = {
      {"every stage open, the teaser too", everyStage.dump(), allButTeaser},
      {"a stage the content does not have", json::array({stage(1, true), stage(2, true), stage(n + 40, false)}).dump(),
       {{1, true, {}}, {2, false, {}}}},
      {"a stage listed twice", json::array({stage(1, true, {"ShiGuan"}), stage(2, false), stage(2, false, {"Emoji"})}).dump(),
       {{1, true, {"ShiGuan"}}, {2, false, {}}}},
      {"a gap", json::array({stage(1, true), stage(3, false)}).dump(), {{1, false, {}}}},
      {"out of order", json::array({stage(2, false), stage(1, true)}).dump(), {{1, true, {}}, {2, false, {}}}},
      {"no stage 1", json::array({stage(2, false)}).dump(), {{1, false, {}}}},
      {"stage 0", json::array({stage(0, true), stage(1, false)}).dump(), {{1, false, {}}}},
      {"a game of another stage and a game twice",
       json::array({stage(1, false, {"Emoji", "FanPai", "FanPai", "Chess"})}).dump(), {{1, false, {"FanPai"}}}},
      {"an open stage before an unfinished one", json::array({stage(1, false), stage(2, false)}).dump(),
       {{1, true, {}}, {2, false, {}}}},
      {"the last stage finished with nothing after it", json::array({stage(1, true, {"ShiGuan"})}).dump(),
       {{1, false, {"ShiGuan"}}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.label);
    store.DeleteAll();
    store.SetString(kKey, c.stored);
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(hall().GetAllStageProgress(), c.kept);
    // The backup is the text as it was stored, including the parts that were dropped, and not the
    // mended list.
    EXPECT_EQ(store.GetString(HallModel::kUnreadableProgressKey), c.stored);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    // The mended list is what is stored now, so the next launch reads it without complaint.
    Restart();
    // A second capture, because the first one already holds the error of the first read.
    engine::LogCapture again;
    EXPECT_EQ(hall().GetAllStageProgress(), c.kept);
    EXPECT_TRUE(again.Texts(engine::LogLevel::Error).empty());
    // One card per open stage and the locked one after them: no stage shows twice.
    const auto items = hall().BuildListItems();
    // The list adds one locked card after the open stages. The teaser case still has a stage left
    // for it, since the kept list ends at n-1.
    ASSERT_EQ(items.size(), c.kept.size() + 1);
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->StageID, static_cast<int>(i) + 1);
      EXPECT_EQ(items[i]->isUnlock, i < c.kept.size());
    }
  }
}

TEST_F(HallModelTest, ProgressThatFitsTheRulesIsNeitherChangedNorBackedUp) {
  // The wins of stage 1 stand in the order they were made, which differs from the order in the
  // content. That is valid and must not count as something to mend.
  const std::string text = R"([{"StageID":1,"isFinish":true,"finishedGame":["FanPai","ShiGuan"]},)"
                           R"({"StageID":2,"isFinish":false,"finishedGame":["Labyrinth"]}])";
  store.SetString(kKey, text);
  Restart();
  engine::LogCapture log;
  EXPECT_EQ(hall().GetAllStageProgress().size(), 2u);
  EXPECT_EQ(store.GetString(kKey), text);
  EXPECT_FALSE(store.HasKey(HallModel::kUnreadableProgressKey));
  // No line of any level may appear, not just no error, so a warning about good progress would
  // fail here too.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HallModelTest, ContentIsTheBuiltInTableReadOnce) {
  const auto& content = hall().GetAllStageContent();
  const json shipped = ShippedContent();
  ASSERT_EQ(content.size(), shipped.size());
  // The file's keys are strings while the model's table is keyed by int, hence the conversion.
  for (const auto& [key, stage] : shipped.items()) {
    const auto& c = content.at(std::stoi(key));
    EXPECT_EQ(c.StageID, stage["StageID"].get<int>());
    EXPECT_EQ(c.TaskCount, stage["TaskCount"].get<int>());
    EXPECT_EQ(c.AllTrain, stage["AllTrain"].get<std::vector<std::string>>());
  }
  // The same address twice means that the table is not rebuilt at each call, so a reference taken
  // once stays usable while the model lives.
  EXPECT_EQ(&hall().GetAllStageContent(), &content);
  EXPECT_EQ(hall().StageCount(), static_cast<int>(shipped.size()));
}

// A level number counts the stages up to the given one that list the game. "ShiGuan" is in stages
// 1 and 2, so its numbers there are 1 and 2.
TEST_F(HallModelTest, LevelNumbersRunOneTwoThreeAlongTheStagesHoldingAGame) {
  // Stage 3 is the second stage listing "Emoji" (stages 2 and 3).
  EXPECT_EQ(hall().LevelIndexOf(3, "Emoji"), 2);
  EXPECT_EQ(hall().LevelIndexOf(1, "ShiGuan"), 1);
  EXPECT_EQ(hall().LevelIndexOf(2, "ShiGuan"), 2);
  EXPECT_EQ(hall().LevelIndexOf(3, "Puzzle"), 1);
  // Counts each game's appearances so far. It depends on the content being a map ordered by stage
  // ID; a new entry starts at 0, so a game's first stage expects 1.
  std::map<std::string, int> next;
  for (const auto& [id, stage] : hall().GetAllStageContent())
    for (const std::string& game : stage.AllTrain) EXPECT_EQ(hall().LevelIndexOf(id, game), ++next[game]) << id << game;
}

// Builds a card record by hand. TrainCount follows from the games, while TaskCount is given
// separately, because a stage may need fewer wins than it has games.
MyListItemModel Item(int stageID, bool unlocked, bool finished, int taskCount,
                     std::vector<std::pair<std::string, bool>> games) {
  MyListItemModel m;
  m.StageID = stageID;
  m.isUnlock = unlocked;
  m.isFinish = finished;
  m.TaskCount = taskCount;
  m.TrainCount = static_cast<int>(games.size());
  for (auto& [name, won] : games) m.finishCase.Set(name, won);
  return m;
}

// Progress is the number of wins divided by TaskCount, not by the number of games, and must not be
// an integer division: 1 of 2 would then show as 0.
TEST_F(HallModelTest, ProgressIsARealFraction) {
  EXPECT_FLOAT_EQ(HallModel::StageProgress(Item(1, true, false, 2, {{"ShiGuan", true}, {"FanPai", false}})), 0.5f);
  EXPECT_FLOAT_EQ(
      HallModel::StageProgress(Item(4, true, false, 3, {{"Labyrinth", true}, {"ShiGuan", true}, {"Puzzle", false}})),
      2.f / 3.f);
  // Three wins where two are needed give 3 / 2 = 1.5. The fraction is not held at 1, so code that
  // draws it has to expect more.
  EXPECT_FLOAT_EQ(
      HallModel::StageProgress(Item(2, true, false, 2, {{"Emoji", true}, {"ShiGuan", true}, {"Labyrinth", true}})),
      1.5f);
  EXPECT_FLOAT_EQ(HallModel::StageProgress(Item(1, true, false, 2, {{"ShiGuan", false}, {"FanPai", false}})), 0.f);
}

// A content of five stages under a temporary asset root.
struct FiveStages {
  engine_test::TempDir dir;
  // Taken by a member initialiser, which runs before the constructor body replaces the root.
  std::string previousRoot = engine::Assets::Instance().files().root();
  FiveStages() {
    json content = json::object();
    const std::vector<std::vector<std::string>> games = {
        {"ShiGuan", "FanPai"}, {"Emoji", "ShiGuan", "Labyrinth"}, {"Puzzle", "Emoji"}, {"FanPai", "Labyrinth"},
        {"Emoji", "Puzzle"}};
    // TaskCount is 2 for all five stages, but stage 2 lists three games. That one stage separates
    // "enough won" from "all won" in the table below.
    for (int s = 1; s <= 5; ++s) content[std::to_string(s)] = {{"StageID", s}, {"TaskCount", 2}, {"AllTrain", games[s - 1]}};
    std::filesystem::create_directories(dir.path() + "/GameConfig");
    engine_test::WriteFile(dir.path() + "/GameConfig/StageContentConfig.json", content.dump());
    engine::Assets::Instance().SetRoot(dir.path());
  }
  // The destructor body runs before the members are destroyed, so the assets no longer point at
  // the temporary directory when dir goes away.
  ~FiveStages() { engine::Assets::Instance().SetRoot(previousRoot); }
};

TEST_F(HallModelTest, TheStageBeforeTheTeaserNeverOffersAnUnlock) {
  FiveStages five;
  // The fixture has already launched with the shipped content. The models are built again so that
  // the five stages are the ones read.
  Restart();
  ASSERT_EQ(hall().StageCount(), 5);
  struct Case {
    const char* label;
    MyListItemModel item;
    bool offer;
    bool automatic;
  };
  // An offer needs an open, unfinished stage with TaskCount wins, and a next stage that is not the
  // teaser. The automatic unlock needs all games won on top of that: stage 2 with two wins of
  // three is offered but not opened by itself. With five stages the teaser is stage 5, so stage 4
  // gets neither even when everything is won.
  const Case cases[] = {
      {"one of two won", Item(1, true, false, 2, {{"ShiGuan", true}, {"FanPai", false}}), false, false},
      {"both won", Item(1, true, false, 2, {{"ShiGuan", true}, {"FanPai", true}}), true, true},
      {"TaskCount won, not all", Item(2, true, false, 2, {{"Emoji", true}, {"ShiGuan", false}, {"Labyrinth", true}}),
       true, false},
      {"already finished", Item(1, true, true, 2, {{"ShiGuan", true}, {"FanPai", true}}), false, false},
      {"locked", Item(2, false, false, 2, {{"Emoji", true}, {"ShiGuan", true}, {"Labyrinth", true}}), false, false},
      {"stage 3 opens stage 4", Item(3, true, false, 2, {{"Puzzle", true}, {"Emoji", true}}), true, true},
      {"stage 4 would open the teaser", Item(4, true, false, 2, {{"FanPai", true}, {"Labyrinth", true}}), false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(hall().CanOfferUnlock(c.item), c.offer);
    EXPECT_EQ(hall().ShouldAutoUnlock(c.item), c.automatic);
  }
}

TEST_F(HallModelTest, ListRecordsFollowTheProgressAndTheContentOrder) {
  auto items = hall().BuildListItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->StageID, 1);
  EXPECT_TRUE(items[0]->isUnlock);
  EXPECT_EQ(items[0]->finishCase.WonCount(), 0);
  EXPECT_EQ(items[1]->StageID, 2);
  EXPECT_FALSE(items[1]->isUnlock);

  hall().UpdateStageProgress(1, "FanPai");
  hall().UpdateStageProgress(1, "ShiGuan");
  hall().UnlockStage(2);
  hall().UpdateStageProgress(2, "Labyrinth");
  // Stage 2 has one win here, yet the unlock goes through. UnlockStage() does not check the wins;
  // that is the part of CanOfferUnlock() and ShouldAutoUnlock().
  hall().UnlockStage(3);
  items = hall().BuildListItems();
  ASSERT_EQ(items.size(), 4u);
  const auto& content = hall().GetAllStageContent();
  // Three stages are open, so cards 1 and 2 are finished, card 3 is open and card 4 is the locked
  // one at the end.
  for (int i = 0; i < 4; ++i) {
    const auto& item = *items[i];
    const auto& stage = content.at(i + 1);
    EXPECT_EQ(item.StageID, i + 1);
    EXPECT_EQ(item.isUnlock, i < 3);
    EXPECT_EQ(item.isFinish, i < 2);
    EXPECT_EQ(item.TaskCount, stage.TaskCount);
    EXPECT_EQ(item.TrainCount, static_cast<int>(stage.AllTrain.size()));
    std::vector<std::string> order;
    for (const auto& [name, won] : item.finishCase) order.push_back(name);
    EXPECT_EQ(order, stage.AllTrain);  // the card's layout order, not the order of the wins
  }
  EXPECT_TRUE(items[0]->finishCase.at("FanPai"));
  EXPECT_TRUE(items[1]->finishCase.at("Labyrinth"));
  EXPECT_FALSE(items[1]->finishCase.at("ShiGuan"));
}

TEST(FinishCaseTest, IteratesInInsertionOrderAndUpdatesInPlace) {
  FinishCase fc;
  fc.Set("Puzzle", false);
  fc.Set("Emoji", true);
  fc.Set("FanPai", false);
  // The index operator gives access to the existing entry. Neither this nor the second Set of
  // "Emoji" may move a name to the end, as the cards are laid out in this order.
  fc["Puzzle"] = true;
  fc.Set("Emoji", false);
  std::vector<std::pair<std::string, bool>> seen(fc.begin(), fc.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"Puzzle", true}, {"Emoji", false}, {"FanPai", false}}));
  EXPECT_EQ(fc.WonCount(), 1);
  EXPECT_FALSE(fc.AllWon());
  // Reading an unknown name throws and does not add it, unlike the index operator of a standard
  // map.
  EXPECT_THROW((void)fc.at("ShiGuan"), std::out_of_range);
}

}  // namespace
