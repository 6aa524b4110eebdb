// Ball sort through the whole game: booted headless from the lobby, played by taps on the fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/driver.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "engine/store.h"
#include "games/ball_sort/Ball.h"
#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/UIMgr.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/TipsPanel.h"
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

namespace {
nlohmann::json Shipped(const std::string& table) {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/" + table + ".json");
  return nlohmann::json::parse(in);
}

// The first shipped ball-sort level that starts with `tubes` tubes, and the stage that plays it.
struct LevelOfTubes {
  int level = 0, stage = 0;
};
LevelOfTubes FirstLevelWithTubes(int tubes) {
  const auto levels = Shipped("ShiGuanGameConfig")["main"];
  const auto content = Shipped("StageContentConfig");
  std::vector<int> stages;
  for (auto& [key, stage] : content.items()) stages.push_back(std::stoi(key));
  std::sort(stages.begin(), stages.end());
  int level = 0;
  for (int id : stages) {
    const auto& games = content[std::to_string(id)]["AllTrain"];
    if (std::find(games.begin(), games.end(), "ShiGuan") == games.end()) continue;
    ++level;
    const std::string key = std::to_string(level);
    if (levels.contains(key) && levels[key]["ShiGuanCount"] == tubes) return {level, id};
  }
  return {};
}

// A player who has won every game up to that stage but its ball-sort level.
void SeedUpToBallSortOf(int stage) {
  const auto content = Shipped("StageContentConfig");
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int id = 1; id <= stage; ++id) {
    nlohmann::json won = nlohmann::json::array();
    for (auto& g : content[std::to_string(id)]["AllTrain"])
      if (id < stage || g != "ShiGuan") won.push_back(g);
    list.push_back({{"StageID", id}, {"isFinish", id < stage}, {"finishedGame", won}});
  }
  engine::SettingsStore::Current().SetString("AllStageProgressData", list.dump());
  engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
}

std::vector<std::string> Toasts() {
  std::vector<std::string> out;
  auto* panel = Hall::Scripts::Mgr::UIMgr::Ins->tipspanel.get();
  for (auto& c : panel->gameObject()->children())
    if (c->activeSelf() && c.get() != panel->TipsPanelObj.get())
      if (auto* t = c->Find("Text")) out.push_back(t->GetComponent<engine::Text>()->text());
  return out;
}
}  // namespace

TEST_F(BallSortScenario, ThePropIsGreyedWhereItsTubeNoLongerFitsAndATapSaysWhy) {
  struct Case {
    const char* label;
    int tubes;
    bool availableAtStart;
  } cases[] = {
      {"nine tubes: the prop adds the tenth, then the board is full", 9, true},
      {"ten tubes: the board is full from the start", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LevelOfTubes at = FirstLevelWithTubes(c.tubes);
    ASSERT_GT(at.level, 0) << "no shipped level starts with " << c.tubes << " tubes";
    std::filesystem::remove_all(dir_);
    {
      app::GameApp seed(opt_);
      SeedUpToBallSortOf(at.stage);
    }
    app::GameApp game(opt_);
    game.Boot();
    tools::AutoPlayer player(game);
    player.Wait(0.5);
    int stage = 0;
    ASSERT_TRUE(player.EnterNextLevel(&stage));
    ASSERT_EQ(stage, at.stage);
    player.Wait(0.5);
    engine::DeviceSdk::Clear();
    auto* bar = Hall::Scripts::Mgr::UIMgr::Ins->btnPanel.get();
    auto* view = ShiGuanGame::Scripts::UIMgr::Ins->battlePanel->shiGuanView.get();
    auto* face = bar->btnProp->gameObject()->GetComponent<engine::Image>();
    ASSERT_EQ(view->allShiGuan.size(), static_cast<size_t>(c.tubes));
    EXPECT_EQ(bar->propAvailable(), c.availableAtStart);
    EXPECT_EQ(face->sprite().get(), (c.availableAtStart ? bar->propOnSprite : bar->propOffSprite).get());
    EXPECT_NE(bar->propOnSprite.get(), bar->propOffSprite.get());
    const int usedBefore = engine::SettingsStore::Current().GetInt("UsedPropCount", 0);

    player.Tap(bar->btnProp->gameObject());
    player.Wait(0.1);
    EXPECT_EQ(view->allShiGuan.size(), 10u);
    const std::vector<std::string> tips = Toasts();
    if (c.availableAtStart) {
      // Used: the tenth tube is there, the button goes for the level, and the bar knows the board is full.
      EXPECT_EQ(Events("useprop").size(), 1u);
      EXPECT_EQ(engine::SettingsStore::Current().GetInt("UsedPropCount", 0), usedBefore + 1);
      EXPECT_FALSE(bar->btnProp->gameObject()->activeSelf());
      EXPECT_TRUE(tips.empty());
    } else {
      // Greyed: the tap says why and nothing is sent or counted; the button stays for another tap.
      EXPECT_TRUE(Events("useprop").empty());
      for (auto& call : engine::DeviceSdk::Calls()) EXPECT_NE(call["method"], "setThinkingDataUserProperty") << call.dump();
      EXPECT_EQ(engine::SettingsStore::Current().GetInt("UsedPropCount", 0), usedBefore);
      EXPECT_TRUE(bar->btnProp->gameObject()->activeSelf());
      EXPECT_EQ(tips, (std::vector<std::string>{ShiGuanGame::Scripts::ShiGuanView::kPropFullTip}));
    }
    EXPECT_FALSE(bar->propAvailable());
    EXPECT_EQ(face->sprite().get(), bar->propOffSprite.get());

    // The next level entry gives the bar back its usable button until the board says otherwise.
    player.Tap(bar->btnRestart->gameObject());
    player.Wait(0.5);
    view = ShiGuanGame::Scripts::UIMgr::Ins->battlePanel->shiGuanView.get();
    EXPECT_EQ(view->allShiGuan.size(), static_cast<size_t>(c.tubes));
    EXPECT_TRUE(bar->btnProp->gameObject()->activeSelf());
    EXPECT_EQ(bar->propAvailable(), c.availableAtStart);
  }
}

namespace {
// The guide's first level, reached as a fresh player reaches it, with a driver to read the tree.
struct GuideLevel {
  explicit GuideLevel(app::Options opt) : game(opt) {
    game.Boot();
    tools::AutoPlayer player(game);
    game.world().Frames(10);  // the list builds at its first frame, then the lobby guide opens
    player.PassLobbyGuide();
    player.Wait(0.5);
    int stage = 0;
    entered = player.EnterNextLevel(&stage) && stage == 1;
    player.Wait(0.2);
    driver = std::make_unique<app::Driver>(game.world(), game.ui(), game.renderer());
  }
  static ShiGuanGame::Scripts::ShiGuanView* View() {
    return ShiGuanGame::Scripts::UIMgr::Ins->battlePanel->shiGuanView.get();
  }
  static ShiGuanGame::Scripts::GuidePanel* Guide() { return ShiGuanGame::Scripts::UIMgr::Ins->guidePanel.get(); }
  static engine::GameObject* TubeBody(int i) { return View()->allShiGuan.at(i)->btnBody->gameObject(); }
  // The step whose picture is shown, -1 for none.
  static int ShownStep() {
    auto* g = Guide();
    if (!g->gameObject()->activeSelf()) return -1;
    for (size_t i = 0; i < g->allGuideView.size(); ++i)
      if (g->allGuideView[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }
  // The screen rectangle (x, y, w, h; y down) of the object at a path, as the dump writes it.
  std::array<float, 4> RectOf(const std::string& path) {
    for (auto& o : driver->Dump())
      if (o["path"] == path && o["visible"] == true) return o["rect"].get<std::array<float, 4>>();
    ADD_FAILURE() << "nothing visible at " << path;
    return {};
  }
  // Whether the graphic is drawn after (over) the guide's cover.
  bool OverCover(const engine::Graphic* g) {
    auto order = game.ui().DrawOrder();
    auto cover = std::find(order.begin(), order.end(), Guide()->gameObject()->GetComponent<engine::Graphic>());
    auto at = std::find(order.begin(), order.end(), g);
    return cover != order.end() && at != order.end() && at > cover;
  }
  void Frame() { game.world().Step(1.f / 60); }
  void Tap(engine::GameObject* go) { tools::AutoPlayer(game).Tap(go); }

  app::GameApp game;
  std::unique_ptr<app::Driver> driver;
  bool entered = false;
};
}  // namespace

TEST_F(BallSortScenario, EachGuideStepPointsAtItsTubeFromTheDump) {
  GuideLevel level(opt_);
  ASSERT_TRUE(level.entered);
  using ShiGuanGame::Scripts::GuidePanel;
  const std::string tubes = "Canvas/BattlePanel/ShiGuanView/topContent/ShiGuan";
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(GuideLevel::ShownStep(), step);
    const int target = step % 2 == 0 ? 0 : 2;
    // The three tubes' rectangles, in the row's order.
    std::vector<std::array<float, 4>> tube;
    for (auto& o : level.driver->Dump())
      if (o["path"] == tubes) tube.push_back(o["rect"].get<std::array<float, 4>>());
    ASSERT_EQ(tube.size(), 3u);
    const float centreX = tube[target][0] + tube[target][2] / 2;
    const float rimTop = tube[target][1] + 100;  // the tube picture's rim starts 100 px below its top
    const float bottom = tube[target][1] + 548;  // and its glass ends at 548
    const std::string pic = "Canvas/GuidePanel/Guide" + std::to_string(step);

    // The finger tip taps the mouth: over its middle, from a little above the rim down to it, and
    // it keeps moving.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
      auto hand = level.RectOf(pic + "/imgHand");
      const float tipX = hand[0] + GuidePanel::kHandTipInPicture.x, tipY = hand[1] + GuidePanel::kHandTipInPicture.y;
      EXPECT_NEAR(tipX, centreX, 4.f);
      EXPECT_GE(tipY, rimTop - GuidePanel::kHandRestAboveMouth - 15) << "frame " << i;
      EXPECT_LE(tipY, rimTop + 15) << "frame " << i;
      lowest = std::min(lowest, tipY);
      highest = std::max(highest, tipY);
      level.Frame();
    }
    EXPECT_GE(highest - lowest, 15.f) << "the hand stands still";

    // The bubble's tail points up at the step's tube, from below its glass.
    auto tail = level.RectOf(pic + "/txtGuide/tail");
    const float tailX = tail[0] + 60, tailY = tail[1] + 6;
    EXPECT_GE(tailX, tube[target][0]);
    EXPECT_LE(tailX, tube[target][0] + tube[target][2]);
    EXPECT_GT(tailY, bottom);
    EXPECT_LT(tailY, bottom + 80);

    // The player does what the step asks; the next step follows once the ball is up or has landed.
    level.Tap(GuideLevel::TubeBody(target));
    for (int i = 0; i < 60 && GuideLevel::ShownStep() == step; ++i) level.Frame();
  }
  EXPECT_EQ(GuideLevel::ShownStep(), -1);
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_ShiGuan", -1), 1);
}

TEST_F(BallSortScenario, TheBallInHandStaysOverTheGuideAndEachDropStepWaitsForItsLanding) {
  GuideLevel level(opt_);
  ASSERT_TRUE(level.entered);
  auto* view = GuideLevel::View();
  const double frame = 1.0 / 60;
  for (int drop = 0; drop < 2; ++drop) {
    SCOPED_TRACE("drop " + std::to_string(drop));
    const int lift = 2 * drop;
    ASSERT_EQ(GuideLevel::ShownStep(), lift);
    ShiGuanGame::Scripts::Ball* ball = view->allShiGuan[0]->balls.back().get();
    auto* image = ball->gameObject()->GetComponent<engine::Graphic>();
    EXPECT_TRUE(level.OverCover(image)) << "lit with its tube, the step's target";
    level.Tap(GuideLevel::TubeBody(0));
    // Rising and then held over tube 0, which is no longer lit: the ball stays over the cover.
    for (int i = 0; i < 18; ++i) {
      EXPECT_TRUE(level.OverCover(image)) << "frame " << i << " of the lift";
      level.Frame();
    }
    ASSERT_EQ(view->curVagromBall.get(), ball);
    ASSERT_EQ(GuideLevel::ShownStep(), lift + 1);
    level.Tap(GuideLevel::TubeBody(2));
    // The hop and the fall: the step stays until the ball has landed, and starts right after.
    double landed = -1, started = -1;
    auto* tube2 = view->allShiGuan[2].get();
    bool falling = false;
    for (int i = 0; i < 90 && started < 0; ++i) {
      const double now = level.game.world().time().time;
      if (tube2->isBallImporting) falling = true;
      if (falling && landed < 0 && !tube2->isBallImporting) landed = now;
      if (GuideLevel::ShownStep() != lift + 1) started = now;
      if (landed < 0) {
        EXPECT_TRUE(level.OverCover(image)) << "frame " << i << " of the drop";
      }
      level.Frame();
    }
    ASSERT_TRUE(falling);
    ASSERT_GE(landed, 0);
    ASSERT_GE(started, 0);
    EXPECT_GT(started, landed - 1e-9) << "the next step came before the landing";
    EXPECT_LE(started, landed + frame + 1e-6);
    EXPECT_EQ(tube2->balls.back().get(), ball);
    // Landed in tube 2, which the next step leaves unlit (or the guide has ended): like its tube.
    EXPECT_FALSE(level.OverCover(image));
  }
  EXPECT_EQ(GuideLevel::ShownStep(), -1);
}
