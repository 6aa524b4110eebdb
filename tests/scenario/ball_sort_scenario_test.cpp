// Ball sort through the whole game: booted headless from the lobby, played by taps on the fixed clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "engine/store.h"
#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/UIMgr.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/WinPanel.h"
#include "tools/autoplay/autoplay.h"

namespace {
class BallSortScenario : public ::testing::Test {
 protected:
  BallSortScenario() {
    dir_ = std::filesystem::temp_directory_path() /
           ("mindloft-scenario-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    opt_.headless = true;
    opt_.dataDir = dir_.string();
    opt_.seed = 5;
  }
  ~BallSortScenario() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  app::Options opt_;
};

std::vector<nlohmann::json> Events(const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& c : engine::DeviceSdk::Calls())
    if (c["method"] == "logThinkingDataEvent" && c["args"][0] == name) out.push_back(nlohmann::json::parse(c["args"][1].get<std::string>()));
  return out;
}
}  // namespace

TEST_F(BallSortScenario, FreshInstallPlaysTheGuideThroughAndWinsLevelOne) {
  app::GameApp game(opt_);
  game.Boot();
  engine::DeviceSdk::Clear();
  tools::AutoPlayer player(game);
  int stageSeen = 0;
  bool guideShown = false, winPanelOpen = false;
  // Watch for the ball-sort guide while the player works.
  game.world().AddPhaseHook(engine::World::Phase::Physics, [&] {
    if (auto* ui = ShiGuanGame::Scripts::UIMgr::Ins)
      if (ui->guidePanel && ui->guidePanel->gameObject()->activeSelf()) guideShown = true;
  });
  EXPECT_EQ(player.Play(1, [&](int stage) {
              stageSeen = stage;
              winPanelOpen = Hall::Scripts::Mgr::UIMgr::Ins->winPanel->gameObject()->activeSelf();
            }),
            1);
  EXPECT_TRUE(winPanelOpen);
  EXPECT_EQ(stageSeen, 1);
  EXPECT_TRUE(guideShown);
  auto& store = engine::SettingsStore::Current();
  EXPECT_EQ(store.GetInt("NoobGuide_ShiGuan", -1), 1);
  EXPECT_EQ(store.GetInt("NoobGuide_Hall", 1), 0);  // any guide's end completes the lobby guide too
  EXPECT_EQ(store.GetInt("PassedLevelCount", 0), 1);
  auto progress = nlohmann::json::parse(store.GetString("AllStageProgressData", "[]"));
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]["finishedGame"], nlohmann::json::array({"ShiGuan"}));
  auto enter = Events("level_enter");
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(enter[0], (nlohmann::json{{"game", "ShiGuan"}, {"index", 1}}));
  EXPECT_EQ(Events("level_finish").size(), 1u);
}

TEST_F(BallSortScenario, EveryShippedLevelIsWonFromTheLobbyByTheSolversMoves) {
  {
    // A player who has already won every other game of the first fifteen stages.
    app::GameApp game(opt_);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/StageContentConfig.json");
    const auto content = nlohmann::json::parse(in);
    for (int id = 1; id <= 15; ++id) {
      nlohmann::json others = nlohmann::json::array();
      for (auto& g : content[std::to_string(id)]["AllTrain"])
        if (g != "ShiGuan") others.push_back(g);
      list.push_back({{"StageID", id}, {"isFinish", id < 15}, {"finishedGame", others}});
    }
    engine::SettingsStore::Current().SetString("AllStageProgressData", list.dump());
    engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
  }
  app::GameApp game(opt_);
  game.Boot();
  engine::DeviceSdk::Clear();
  tools::AutoPlayer player(game);
  // A picture of the busiest board halfway through its first level (stage 15: level 14, ten tubes).
  bool shot = false;
  player.onMove = [&](int move) {
    if (shot || move != 12) return;
    shot = true;
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path out = env ? env : "screenshots";
    std::filesystem::create_directories(out);
    game.ui().SetRenderer(game.renderer());
    game.ui().Render();
    game.ui().SetRenderer(nullptr);
    EXPECT_TRUE(game.renderer()->SaveScreenshotPNG((out / "ball_sort_mid_level.png").string()));
  };
  std::vector<int> stages;
  EXPECT_EQ(player.Play(14, [&](int s) { stages.push_back(s); }), 14);
  std::set<int> distinct(stages.begin(), stages.end());
  EXPECT_EQ(distinct.size(), 14u);
  // Each level index of the content was entered once: 1 ... 14.
  std::set<int> indexes;
  for (auto& e : Events("level_enter")) indexes.insert(e["index"].get<int>());
  EXPECT_EQ(indexes.size(), 14u);
  EXPECT_EQ(*indexes.begin(), 1);
  EXPECT_EQ(*indexes.rbegin(), 14);
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("PassedLevelCount", 0), 14);
}

TEST_F(BallSortScenario, QuickGuideTapsDuringAFallDoNotSkipAStep) {
  app::GameApp game(opt_);
  game.Boot();
  tools::AutoPlayer player(game);
  game.world().Frames(10);  // the list builds at its first frame, then the lobby guide opens
  player.PassLobbyGuide();
  player.Wait(0.5);
  int stage = 0;
  ASSERT_TRUE(player.EnterNextLevel(&stage));
  player.Wait(0.2);
  auto* ui = ShiGuanGame::Scripts::UIMgr::Ins;
  auto* view = ui->battlePanel->shiGuanView.get();
  auto tube = [&](int i) { return view->allShiGuan.at(i)->btnBody->gameObject(); };
  ASSERT_TRUE(ui->guidePanel->gameObject()->activeSelf());
  player.Tap(tube(0));  // step 0: lift
  player.Wait(0.3);
  player.Tap(tube(2));  // step 1: drop; the ball falls into tube 2 for 0.5 s
  player.Wait(0.07);
  player.Tap(tube(0));  // 0.1 s into the fall: step 2's lift
  player.Wait(0.17);
  player.Tap(tube(2));  // tube 2 still takes its ball and ignores this: the guide must not move on
  player.Wait(1.0);
  EXPECT_TRUE(ui->guidePanel->gameObject()->activeSelf());
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_ShiGuan", -1), -1);
  player.Tap(tube(0));  // the guide's own pace: step 2 lift, step 3 drop
  player.Wait(0.3);
  player.Tap(tube(2));
  player.Wait(1.0);
  EXPECT_FALSE(ui->guidePanel->gameObject()->activeSelf());
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_ShiGuan", -1), 1);
  EXPECT_EQ(view->allShiGuan[2]->Colors().size(), 2u);  // both guided balls landed on tube 2
}
