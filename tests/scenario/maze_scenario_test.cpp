// The maze through the whole game: entered from the lobby, played by swipes computed from the map,
// the hint used and its line checked, restarts and returns in the middle of a slide.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "app/game_app.h"
#include "core/PlayHand.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "engine/store.h"
#include "engine/world2d/line_renderer.h"
#include "games/maze/BattleArea.h"
#include "games/maze/GameMgr.h"
#include "games/maze/GuidePanel.h"
#include "games/maze/HintPath.h"
#include "games/maze/MazeRules.h"
#include "games/maze/MovePath.h"
#include "games/maze/Role.h"
#include "games/maze/ShortestPathRSA.h"
#include "games/maze/UIMgr.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/WinPanel.h"

namespace {

using namespace Labyrinth::Scripts;
namespace R = Labyrinth::Scripts::MazeRules;

// Runs the whole app headless and plays the maze as a player would. Launch seeds the store and
// boots the game, EnterMaze opens the level from its lobby card, and from then on the tests act
// through hand_ and read the results from the maze's own objects, the settings store and the
// recorded SDK calls. Launch must come first, since game_ and hand_ are empty until then.
class MazeScenario : public ::testing::Test {
 protected:
  MazeScenario() {
    // Process id and test name keep the folders of parallel runs and of different tests apart;
    // clearing the folder first drops leftovers of an aborted run whose id came round again.
    dir_ = std::filesystem::temp_directory_path() /
           ("mindloft-maze-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    opt_.headless = true;
    opt_.dataDir = dir_.string();
    opt_.seed = 5;
  }
  ~MazeScenario() override {
    // The app goes before its data folder, so the folder is not deleted under a running game.
    game_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Stage 1 won and open, stage 2 (ShiGuan, Emoji... and the maze's first level) open.
  void Launch(bool guideSeen) {
    {
      // A first app, never booted, only gives access to the store in the data folder. It is gone
      // at the end of this block, so the game booted below starts from the seeded progress.
      app::GameApp seed(opt_);
      auto& s = engine::SettingsStore::Current();
      s.SetString("AllStageProgressData",
                  R"([{"StageID":1,"isFinish":true,"finishedGame":["ShiGuan","FanPai"]},{"StageID":2,"isFinish":false,"finishedGame":[]}])");
      s.SetInt("NoobGuide_Hall", 0);
      // With the key left out the maze opens with its guide; the guided test checks that finishing
      // the guide writes this same 1.
      if (guideSeen) s.SetInt("NoobGuide_Labyrinth", 1);
    }
    game_ = std::make_unique<app::GameApp>(opt_);
    game_->Boot();
    hand_ = std::make_unique<Core::PlayHand>(game_->world(), game_->ui());
    hand_->Wait(0.5);
    // Drops the calls recorded during boot, so Events counts only what the test itself causes.
    engine::DeviceSdk::Clear();
  }

  void EnterMaze() {
    Hall::Scripts::GameCard* card = nullptr;
    for (auto* c : hand_->FindAll<Hall::Scripts::GameCard>())
      if (c->sceneName == "Labyrinth" && c->stageID == 2 && c->btnBody) card = c;
    ASSERT_NE(card, nullptr);
    hand_->Tap(card->btnBody->gameObject());
    hand_->Wait(0.5);
    ASSERT_EQ(game_->world().activeScene(), "Labyrinth");
    ASSERT_NE(Area(), nullptr);
  }

  // Null when no maze is loaded, which the return test uses to see that the level is gone.
  static BattleArea* Area() { return Mgr::GameMgr::Ins ? Mgr::GameMgr::Ins->battleArea.get() : nullptr; }
  static Role* TheRole() { return Area() ? Area()->role.get() : nullptr; }
  static Hall::Scripts::BtnPanel& Bar() { return *Hall::Scripts::Mgr::UIMgr::Ins->btnPanel; }

  // Gives up after 600 frames without failing, so callers check the cell or state themselves. The
  // role is looked up anew each frame because it can disappear with its scene.
  void WaitIdle() {
    for (int f = 0; f < 600 && TheRole() && TheRole()->CurState == State::Moving; ++f) hand_->Frame();
  }

  void Shot(const std::string& name) {
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path out = env ? env : "screenshots";
    std::filesystem::create_directories(out);
    // The renderer is attached for this one drawing and detached again, so the frames that follow
    // run undrawn.
    game_->ui().SetRenderer(game_->renderer());
    game_->ui().Render();
    game_->ui().SetRenderer(nullptr);
    EXPECT_TRUE(game_->renderer()->SaveScreenshotPNG((out / name).string()));
  }

  // The second argument of a tracking call is JSON held as text, hence the extra parse. Reading
  // does not consume the calls, so the same event can be queried repeatedly.
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& c : engine::DeviceSdk::Calls())
      if (c["method"] == "logThinkingDataEvent" && c["args"][0] == name)
        out.push_back(nlohmann::json::parse(c["args"][1].get<std::string>()));
    return out;
  }

  std::filesystem::path dir_;
  app::Options opt_;
  std::unique_ptr<app::GameApp> game_;
  std::unique_ptr<Core::PlayHand> hand_;
};

Core::SwipeDir ToSwipe(Dir d) {
  switch (d) {
    case Dir::Left: return Core::SwipeDir::Left;
    case Dir::Right: return Core::SwipeDir::Right;
    case Dir::Up: return Core::SwipeDir::Up;
    default: return Core::SwipeDir::Down;
  }
}

TEST_F(MazeScenario, GuidedFirstLevelIsWonFromTheLobbyBySwipesFromTheMap) {
  Launch(false);
  EnterMaze();
  auto* guide = Mgr::UIMgr::Ins->guidePanel.get();
  ASSERT_TRUE(guide->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Bar().btnReturn->IsInteractable());
  // While the guide runs a swipe moves nothing.
  MapGrid* start = Area()->StartGrid;
  const R::SwipePlan plan = R::SolveSwipes(*start);
  ASSERT_TRUE(plan.reachable);
  // The plan's first swipe is known to move the figure from the start cell, so standing still
  // proves the guide blocks input and not that a wall is in the way.
  hand_->Swipe(ToSwipe(plan.swipes[0]));
  hand_->Wait(0.5);
  EXPECT_EQ(TheRole()->CurMapGrid, start);
  EXPECT_EQ(TheRole()->CurState, State::Idle);
  for (int i = 0; i < 5; ++i) {
    hand_->TapAt({540, 1400});
    hand_->Wait(0.2);
  }
  EXPECT_FALSE(guide->gameObject()->activeInHierarchy());
  // The bar takes taps again once the guide is over, so the player can always leave.
  EXPECT_TRUE(Bar().btnReturn->IsInteractable());
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_Labyrinth", -1), 1);

  for (size_t i = 0; i < plan.swipes.size(); ++i) {
    // stops[i] is the cell where swipe i must end. Each slide has to finish before the next swipe,
    // as the plan counts from resting cells.
    hand_->Swipe(ToSwipe(plan.swipes[i]));
    if (i == 0) {
      // Mid-slide: the figure is between cells and the live trail follows it.
      hand_->Wait(0.1);
      EXPECT_EQ(TheRole()->CurState, State::Moving);
      EXPECT_EQ(Area()->movePath->lrRealTime->positionCount(), 2);
      Shot("maze_mid_slide.png");
    }
    WaitIdle();
    EXPECT_EQ(TheRole()->CurMapGrid, plan.stops[i]) << "swipe " << i;
  }
  hand_->Wait(1.0);
  EXPECT_TRUE(Hall::Scripts::Mgr::UIMgr::Ins->winPanel->gameObject()->activeSelf());
  auto& store = engine::SettingsStore::Current();
  EXPECT_EQ(store.GetInt("PassedLevelCount", 0), 1);
  auto progress = nlohmann::json::parse(store.GetString("AllStageProgressData", "[]"));
  ASSERT_GE(progress.size(), 2u);
  // Index 1 is stage 2, the second seeded entry. Its list was seeded empty, so it must now hold
  // this one game and nothing else.
  EXPECT_EQ(progress[1]["finishedGame"], nlohmann::json::array({"Labyrinth"}));
  auto finish = Events("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["game"], "Labyrinth");
  // Swipes after the win move nothing.
  MapGrid* end = TheRole()->CurMapGrid;
  // The way back along the last slide is open, so a figure that stays put shows that input is off.
  hand_->Swipe(ToSwipe(Opposite(plan.swipes.back())));
  hand_->Wait(0.5);
  EXPECT_EQ(TheRole()->CurMapGrid, end);
}

TEST_F(MazeScenario, TheHintDrawsTheRouteToTheSecondJunctionAndIsRefusedWhileSliding) {
  Launch(true);
  EnterMaze();
  Role* role = TheRole();
  const R::SwipePlan plan = R::SolveSwipes(*role->CurMapGrid);
  // Asked for during a slide: refused, the button stays.
  hand_->Swipe(ToSwipe(plan.swipes[0]));
  // One frame is enough to start the slide and leaves it far from finished.
  hand_->Frame();
  ASSERT_EQ(role->CurState, State::Moving);
  hand_->Tap(Bar().btnProp->gameObject());
  EXPECT_TRUE(Bar().btnProp->gameObject()->activeSelf());
  EXPECT_EQ(Area()->hintPath->lineRenderer->positionCount(), 0);
  EXPECT_TRUE(Events("useprop").empty());
  WaitIdle();

  hand_->Tap(Bar().btnProp->gameObject());
  hand_->Wait(0.2);
  EXPECT_FALSE(Bar().btnProp->gameObject()->activeSelf());
  // The expected line is computed from the cell where the figure rests now, not from the start,
  // because the first swipe has already moved it.
  auto route = FindRoute(role->CurMapGrid);
  auto expected = R::HintPoints(route, {0.5f, 0.5f, 0});
  auto* line = Area()->hintPath->lineRenderer.get();
  EXPECT_EQ(line->GetPositions(), expected);
  EXPECT_EQ(line->startWidth, 0.15f);
  EXPECT_EQ(Area()->hintPath->hintPathEndPoint, expected.back());
  ASSERT_EQ(Events("useprop").size(), 1u);
  EXPECT_EQ(Events("useprop")[0]["game"], "Labyrinth");
  Shot("maze_hint.png");

  // Following the hint clears it once the figure reaches or passes its last point.
  for (int i = 1; i < static_cast<int>(plan.swipes.size()) && line->positionCount() > 0; ++i) {
    // Solved again from each resting cell, so the swipe always fits where the figure stands. The
    // loop starts at 1 because one swipe is spent: a plan of four leaves at most three here.
    const R::SwipePlan now = R::SolveSwipes(*role->CurMapGrid);
    hand_->Swipe(ToSwipe(now.swipes[0]));
    WaitIdle();
  }
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(MazeScenario, RestartAndReturnInTheMiddleOfASlideLeaveNothingRunning) {
  Launch(true);
  EnterMaze();
  // Capturing starts once the maze is open, so the check at the end covers only the restart, the
  // return and what they leave behind.
  engine::LogCapture log;
  const R::SwipePlan plan = R::SolveSwipes(*TheRole()->CurMapGrid);
  hand_->Swipe(ToSwipe(plan.swipes[0]));
  hand_->Frame();
  ASSERT_EQ(TheRole()->CurState, State::Moving);
  hand_->Tap(Bar().btnRestart->gameObject());
  hand_->Wait(1.0);
  // Area and role are fetched again after the restart, with no pointer kept from before it.
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(TheRole()->CurMapGrid, Area()->StartGrid);
  EXPECT_EQ(TheRole()->CurState, State::Idle);
  EXPECT_EQ(Events("level_reset").size(), 1u);

  // The old plan still holds because the figure is back on the start cell, and only its direction
  // is used.
  hand_->Swipe(ToSwipe(plan.swipes[0]));
  hand_->Frame();
  ASSERT_EQ(TheRole()->CurState, State::Moving);
  hand_->Tap(Bar().btnReturn->gameObject());
  // The second of waiting gives anything left over from the interrupted slide time to act and log
  // an error.
  hand_->Wait(1.0);
  EXPECT_EQ(Area(), nullptr);
  EXPECT_NE(game_->world().activeScene(), "Labyrinth");
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace
