// Scenarios of one level from the lobby and back: entering through a game card, winning, losing,
// restarting, leaving through the button bar or a result panel, and the prop button.
#include "scenario/lobby_fixture.h"

#include "core/SceneMgr.h"
#include "core/UserModel.h"
#include "engine/tween.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

using Core::GameResult;

TEST_F(LobbyFixture, GameCardEntersItsLevelWithTheEntryParameter) {
  EnterLevel(1, "ShiGuan");
  EXPECT_FALSE(Shown(Ui().hallPanel->gameObject()));
  auto* mgr = TestGameMgr::Ins;
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->CurSceneName(), "ShiGuan");
  EXPECT_EQ(mgr->CurLevelIndex(), 1);
  EXPECT_EQ(mgr->StageID(), 1);
  // The level started at the scene's first frame, after the entry parameter had arrived.
  ASSERT_EQ(TestGameMgr::started.size(), 1u);
  EXPECT_EQ(TestGameMgr::started[0].level, 1);
  EXPECT_EQ(TrackEvents("level_enter"), (std::vector<nlohmann::json>{GameIndex("ShiGuan", 1)}));
  // The bar over the level.
  auto& bar = *Ui().btnPanel;
  EXPECT_TRUE(Shown(bar.gameObject()));
  EXPECT_EQ(bar.LevelText->text(), "阶段一");
  EXPECT_EQ(bar.GameNameText->text(), "试管玩法");
  EXPECT_EQ(bar.PropNumText->text(), "x1");
  EXPECT_TRUE(Shown(bar.btnProp->gameObject()));
  for (auto* b : {bar.btnProp.get(), bar.btnRestart.get(), bar.btnReturn.get(), bar.btnSet.get()})
    EXPECT_TRUE(b->interactable());
}

struct NumberingCase {
  int stage;
  const char* game;
  int level;
};

class LevelNumbering : public LobbyFixture, public ::testing::WithParamInterface<NumberingCase> {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, {{"ShiGuan", "FanPai"}, {"Emoji", "ShiGuan"}, {}});
  }
};

TEST_P(LevelNumbering, LevelIndexCountsTheStagesUpToThisOneThatHoldTheGame) {
  const auto& c = GetParam();
  EnterLevel(c.stage, c.game);
  EXPECT_EQ(TestGameMgr::Ins->CurLevelIndex(), c.level);
  EXPECT_EQ(TestGameMgr::Ins->StageID(), c.stage);
  EXPECT_EQ(TrackEvents("level_enter"), (std::vector<nlohmann::json>{GameIndex(c.game, c.level)}));
}

INSTANTIATE_TEST_SUITE_P(Stages, LevelNumbering,
                         ::testing::Values(NumberingCase{3, "Emoji", 2}, NumberingCase{3, "FanPai", 2},
                                           NumberingCase{3, "Puzzle", 1}, NumberingCase{2, "ShiGuan", 2},
                                           NumberingCase{2, "Labyrinth", 1}, NumberingCase{1, "FanPai", 1}));

TEST_F(LobbyFixture, WinMasksAtOnceOpensTheWinPanelHalfASecondLaterAndRecordsTheFirstWin) {
  EnterLevel(1, "ShiGuan");
  RecordLobbyEvents();
  const double stop = Now();
  Stop(GameResult::Win);
  EXPECT_TRUE(MaskShown());
  EXPECT_EQ(TopHitAt(Ui().btnPanel->btnReturn->gameObject()), "Main/RayMaskPanel");
  Advance(0.5 - 0.01);
  EXPECT_FALSE(Shown(Ui().winPanel->gameObject()));
  EXPECT_TRUE(Shown(Ui().btnPanel->gameObject()));
  Frames(1);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
  EXPECT_FALSE(Shown(Ui().btnPanel->gameObject()));
  EXPECT_FALSE(MaskShown());
  const auto update = FirstStamp("UpdateStageGameCard");
  ASSERT_TRUE(update);
  EXPECT_NEAR(update->time - stop, 0.5, 1.0 / 60);
  Frames(1);  // the sound loads in the background
  EXPECT_TRUE(EffectPlaying("Win"));

  EXPECT_EQ(store().GetInt("PassedLevelCount"), 1);
  EXPECT_EQ(nlohmann::json::parse(store().GetString("AllStageProgressData")),
            nlohmann::json::parse(R"([{"StageID":1,"isFinish":false,"finishedGame":["ShiGuan"]}])"));
  EXPECT_EQ(TrackEvents("level_finish"), (std::vector<nlohmann::json>{GameIndex("ShiGuan", 1)}));
  EXPECT_EQ(UserProps("user_complete"), (std::vector<nlohmann::json>{1}));
  ASSERT_TRUE(FirstStamp("OnGameWin"));

  // Back in the lobby the card shows the win; the bar of TaskCount 2 is half full.
  Advance(2.0);
  Tap(Ui().winPanel->ReturnHall->gameObject());
  Frames(2);
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_TRUE(GameCardOf(1, "ShiGuan")->IsPassed());
  EXPECT_FALSE(GameCardOf(1, "FanPai")->IsPassed());
  EXPECT_FLOAT_EQ(Card(1)->imgFinishProgress->fillAmount(), 0.5f);
  EXPECT_TRUE(TrackEvents("level_back").empty());  // leaving through a panel sends nothing

  // A second win of the same game changes nothing.
  EnterLevel(1, "ShiGuan");
  WinAndReturn();
  EXPECT_EQ(store().GetInt("PassedLevelCount"), 1);
  EXPECT_EQ(TrackEvents("level_finish").size(), 1u);
  EXPECT_EQ(UserProps("user_complete").size(), 1u);
  EXPECT_FLOAT_EQ(Card(1)->imgFinishProgress->fillAmount(), 0.5f);
}

TEST_F(LobbyFixture, WinPanelReturnButtonWaitsForTheCelebrationThenSlidesIn) {
  auto* btn = Ui().winPanel->ReturnHall->gameObject();
  const engine::Vec3 rest = btn->transform().localPosition();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EnterLevel(1, round == 0 ? "ShiGuan" : "FanPai");
    Stop(GameResult::Win);
    Advance(0.5);
    ASSERT_TRUE(Shown(Ui().winPanel->gameObject()));
    // Every showing starts from the rest position, hidden, whatever the last showing left.
    EXPECT_FALSE(btn->activeSelf());
    EXPECT_EQ(btn->transform().localPosition(), rest);
    const float celebration = Ui().winPanel->winAnimation->GetAnimationLength("animation1");
    Advance(celebration - 0.05);
    EXPECT_FALSE(btn->activeSelf());
    Advance(0.05 + 1.0 / 60);
    EXPECT_TRUE(btn->activeSelf());
    EXPECT_EQ(Ui().winPanel->winAnimation->animationName(), "animation2");
    if (round == 0) {
      // Left in the middle of the slide: the next showing must not start from here.
      Advance(0.2);
      EXPECT_NE(btn->transform().localPosition(), rest);
      EXPECT_NE(btn->transform().localPosition(), Hall::Scripts::WinPanel::kReturnHallTarget);
      Tap(btn);
      Frames(2);
      ASSERT_TRUE(Shown(Ui().hallPanel->gameObject()));
      continue;
    }
    Advance(0.5);
    EXPECT_EQ(btn->transform().localPosition(), Hall::Scripts::WinPanel::kReturnHallTarget);
    // The looping "animation2" completes every second; the slide must not start over each time.
    for (int i = 0; i < 200; ++i) {
      Frames(1);
      ASSERT_FALSE(engine::DOTween::IsTweening(btn)) << "frame " << i;
    }
    EXPECT_EQ(btn->transform().localPosition(), Hall::Scripts::WinPanel::kReturnHallTarget);
  }
}

TEST_F(LobbyFixture, LossOpensTheAnimatedFailPanelAndTouchesNoRecord) {
  EnterLevel(1, "FanPai");
  RecordLobbyEvents();
  Stop(GameResult::Fail);
  EXPECT_TRUE(MaskShown());
  Advance(0.5);
  auto& fail = *Ui().failPanel;
  ASSERT_TRUE(Shown(fail.gameObject()));
  EXPECT_FALSE(MaskShown());
  EXPECT_FALSE(Shown(Ui().btnPanel->gameObject()));
  // The entrance animation runs: the window grows to full size.
  auto* window = fail.gameObject()->GetChild(0);
  EXPECT_LT(window->transform().localScale().x, 1.f);
  Frames(1);
  EXPECT_TRUE(EffectPlaying("Failed"));
  Advance(Hall::Scripts::FailPanel::kPopDuration);
  EXPECT_FLOAT_EQ(window->transform().localScale().x, 1.f);
  EXPECT_FALSE(FirstStamp("UpdateStageGameCard"));
  EXPECT_FALSE(FirstStamp("OnGameWin"));
  EXPECT_FALSE(store().HasKey("AllStageProgressData"));
  EXPECT_FALSE(store().HasKey("PassedLevelCount"));
  EXPECT_TRUE(TrackEvents("level_finish").empty());

  // Back to the lobby through the panel: nothing is sent.
  Tap(fail.btnReturnHall->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Empty");
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_FALSE(Shown(fail.gameObject()));
  EXPECT_TRUE(TrackEvents("level_back").empty());
}

TEST_F(LobbyFixture, RestartFromTheFailPanelReplaysTheSameLevel) {
  EnterLevel(1, "FanPai");
  Stop(GameResult::Fail);
  Advance(0.5 + Hall::Scripts::FailPanel::kPopDuration);
  Tap(Ui().failPanel->btnRestart->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "FanPai");
  EXPECT_FALSE(Shown(Ui().failPanel->gameObject()));
  EXPECT_TRUE(Shown(Ui().btnPanel->gameObject()));
  EXPECT_EQ(TrackEvents("level_reset"), (std::vector<nlohmann::json>{GameIndex("FanPai", 1)}));
  ASSERT_EQ(TestGameMgr::started.size(), 2u);
  EXPECT_EQ(TestGameMgr::started[1].scene, "FanPai");
  EXPECT_EQ(TestGameMgr::started[1].level, 1);
  EXPECT_EQ(TestGameMgr::Ins->StageID(), 1);
  // The replay can be lost again: the new manager answers the stop.
  Stop(GameResult::Fail);
  Advance(0.5);
  EXPECT_TRUE(Shown(Ui().failPanel->gameObject()));
}

TEST_F(LobbyFixture, RestartFromTheBarGivesTheNewManagerTheSameEntryParameter) {
  Quit();
  SeedProgress(store(), {{"ShiGuan", "FanPai"}, {"Emoji", "ShiGuan"}, {}});
  Launch();
  EnterLevel(3, "Emoji");
  Tap(Ui().btnPanel->btnRestart->gameObject());
  Frames(2);
  EXPECT_EQ(TrackEvents("level_reset"), (std::vector<nlohmann::json>{GameIndex("Emoji", 2)}));
  ASSERT_EQ(TestGameMgr::started.size(), 2u);
  EXPECT_EQ(TestGameMgr::started[1].scene, "Emoji");
  EXPECT_EQ(TestGameMgr::started[1].level, 2);
  EXPECT_EQ(TestGameMgr::Ins->StageID(), 3);
  EXPECT_EQ(Ui().btnPanel->LevelText->text(), "阶段三");
  EXPECT_EQ(TrackEvents("level_enter").size(), 1u);  // the restart is no new entry
}

TEST_F(LobbyFixture, LeavingThroughTheBarSendsLevelBackAndReopensTheLobby) {
  EnterLevel(1, "FanPai");
  Tap(Ui().btnPanel->btnReturn->gameObject());
  EXPECT_FALSE(Shown(Ui().btnPanel->gameObject()));  // hidden at once
  EXPECT_EQ(TrackEvents("level_back"), (std::vector<nlohmann::json>{GameIndex("FanPai", 1)}));
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Empty");
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_EQ(world().FindRoot("TestGame"), nullptr);
  EXPECT_EQ(TestGameMgr::Ins, nullptr);
}

// The player leaves or restarts within the half second between a win and its panel.
class QuickExitAfterAWin : public LobbyFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickExitAfterAWin, StillRecordsTheWinAndLowersTheMask) {
  const bool restart = GetParam();
  EnterLevel(1, "ShiGuan");
  Stop(GameResult::Win);
  ASSERT_TRUE(MaskShown());
  // The bar lies under the mask; a script (or a second finger the mask missed) still acts.
  if (restart) Ui().btnPanel->OnBtnRestartClick();
  else Ui().btnPanel->OnBtnReturnClick();
  Frames(2);
  EXPECT_EQ(world().activeScene(), restart ? "ShiGuan" : "Empty");
  Advance(1.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_FALSE(Shown(Ui().winPanel->gameObject()));
  EXPECT_EQ(store().GetInt("PassedLevelCount"), 1);
  EXPECT_EQ(TrackEvents("level_finish").size(), 1u);
  EXPECT_TRUE(GameCardOf(1, "ShiGuan")->IsPassed());
  if (restart) {
    // The replay runs and takes taps.
    EXPECT_EQ(TestGameMgr::started.size(), 2u);
    EXPECT_EQ(TopHitAt(Ui().btnPanel->btnReturn->gameObject()), "Main/BtnPanel/btnReturn");
  } else {
    EXPECT_EQ(TopHitAt(Ui().hallPanel->btnSet->gameObject()), "Main/HallPanel/btnSet");
  }
}

INSTANTIATE_TEST_SUITE_P(LeaveOrRestart, QuickExitAfterAWin, ::testing::Values(false, true));

TEST_F(LobbyFixture, OnlyTheFirstStopOfAPlayCounts) {
  EnterLevel(1, "ShiGuan");
  Stop(GameResult::Win);
  Advance(0.2);
  Stop(GameResult::Fail);
  Advance(1.0);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
  EXPECT_FALSE(Shown(Ui().failPanel->gameObject()));
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(TrackEvents("level_finish").size(), 1u);
}

TEST_F(LobbyFixture, PropThatCannotApplyKeepsTheButton) {
  EnterLevel(1, "ShiGuan");
  TestGameMgr::propApplies = false;
  auto* prop = Ui().btnPanel->btnProp->gameObject();
  Tap(prop);
  EXPECT_EQ(TestGameMgr::propRequests, 1);
  EXPECT_TRUE(Shown(prop));
  EXPECT_TRUE(TrackEvents("useprop").empty());
  EXPECT_FALSE(store().HasKey("UsedPropCount"));
  Tap(prop);
  EXPECT_EQ(TestGameMgr::propRequests, 2);
}

// The game tells the bar whether its prop can apply; the bar greys the button and, when a tap on it
// is answered with no, says why. Its answer still decides: a greyed prop the game takes is used.
TEST_F(LobbyFixture, AGreyedPropSaysWhyWhenTheGameRefusesIt) {
  struct Case {
    const char* label;
    bool available, gameTakesIt;
    bool tip, used;
  } cases[] = {
      {"available and taken", true, true, false, true},
      {"available, refused", true, false, false, false},
      {"greyed and refused", false, false, true, false},
      {"greyed, taken all the same", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::DeviceSdk::Clear();
    EnterLevel(1, "ShiGuan");
    Core::Lobby::SetPropAvailable(c.available, "装不下了");
    TestGameMgr::propApplies = c.gameTakesIt;
    const int requests = TestGameMgr::propRequests;
    auto* prop = Ui().btnPanel->btnProp->gameObject();
    EXPECT_EQ(Ui().btnPanel->propAvailable(), c.available);
    // The count's badge fades with the button: greyed, or not interactive during a guide.
    auto badgeLit = [] { return Ui().btnPanel->propBadge->color().a > 0.99f; };
    EXPECT_EQ(badgeLit(), c.available);
    Core::Lobby::SetBarInteractable(false);
    EXPECT_FALSE(badgeLit());
    Core::Lobby::SetBarInteractable(true);
    EXPECT_EQ(badgeLit(), c.available);
    Tap(prop);
    EXPECT_EQ(TestGameMgr::propRequests, requests + 1);
    EXPECT_EQ(ShownToasts(), c.tip ? std::vector<std::string>{"装不下了"} : std::vector<std::string>{});
    EXPECT_EQ(TrackEvents("useprop").size(), c.used ? 1u : 0u);
    EXPECT_EQ(Shown(prop), !c.used);
    Tap(Ui().btnPanel->btnReturn->gameObject());
    Advance(2.5);  // the toast goes, the lobby is back
    // The next entry shows the button usable again.
    EnterLevel(1, "ShiGuan");
    EXPECT_TRUE(Ui().btnPanel->propAvailable());
    Tap(Ui().btnPanel->btnReturn->gameObject());
    Advance(0.5);
  }
}

TEST_F(LobbyFixture, CountersAtTheTopOfTheirRangeStayThere) {
  Quit();
  SeedProgress(store(), {{"ShiGuan", "FanPai"}, {}});
  store().SetInt("PassedLevelCount", 2147483647);
  store().SetInt("UsedPropCount", 2147483647);
  Launch();
  EnterLevel(2, "ShiGuan");
  Tap(Ui().btnPanel->btnProp->gameObject());
  Stop(GameResult::Win);
  Advance(0.6);
  EXPECT_EQ(store().GetInt("PassedLevelCount"), 2147483647);
  EXPECT_EQ(store().GetInt("UsedPropCount"), 2147483647);
  EXPECT_EQ(UserProps("user_complete"), (std::vector<nlohmann::json>{2147483647}));
  EXPECT_EQ(UserProps("user_useprop"), (std::vector<nlohmann::json>{2147483647}));
}

TEST_F(LobbyFixture, PropUsedOncePerLevelCountsAndReports) {
  Quit();
  SeedProgress(store(), {{"ShiGuan", "FanPai"}, {}});
  Launch();
  EnterLevel(2, "ShiGuan");
  auto* prop = Ui().btnPanel->btnProp->gameObject();
  Tap(prop);
  EXPECT_FALSE(Shown(prop));
  EXPECT_EQ(store().GetInt("UsedPropCount"), 1);
  EXPECT_EQ(TrackEvents("useprop"), (std::vector<nlohmann::json>{GameIndex("ShiGuan", 2)}));
  EXPECT_EQ(UserProps("user_useprop"), (std::vector<nlohmann::json>{1}));
  EXPECT_EQ(Ui().btnPanel->PropNumText->text(), "x1");  // the stored count is not spent
  EXPECT_FALSE(store().HasKey("PropNum"));
  // The next level entry shows the button again.
  Tap(Ui().btnPanel->btnReturn->gameObject());
  Frames(2);
  EnterLevel(2, "Emoji");
  EXPECT_TRUE(Shown(prop));
  Tap(prop);
  EXPECT_EQ(store().GetInt("UsedPropCount"), 2);
  EXPECT_EQ(UserProps("user_useprop"), (std::vector<nlohmann::json>{1, 2}));
}

class GameGuidePending : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override { s.SetInt("NoobGuide_Hall", 0); }
};

TEST_F(GameGuidePending, TheBarDoesNotReactDuringAGamesGuide) {
  EnterLevel(1, "ShiGuan");
  auto& bar = *Ui().btnPanel;
  for (auto* b : {bar.btnProp.get(), bar.btnRestart.get(), bar.btnReturn.get(), bar.btnSet.get()}) {
    EXPECT_FALSE(b->interactable());
    Tap(b->gameObject());
  }
  Frames(2);
  EXPECT_EQ(world().activeScene(), "ShiGuan");
  EXPECT_EQ(TestGameMgr::propRequests, 0);
  EXPECT_FALSE(Shown(Ui().setPanel->gameObject()));
  EXPECT_EQ(TestGameMgr::started.size(), 1u);
  // The guide's end lets the bar work, and a later start of level 1 plays without the guide.
  Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  bar.BtnInteractableOpen();
  EXPECT_EQ(store().GetInt("NoobGuide_ShiGuan", -1), 1);
  Tap(bar.btnRestart->gameObject());
  Frames(2);
  for (auto* b : {bar.btnProp.get(), bar.btnRestart.get(), bar.btnReturn.get(), bar.btnSet.get()})
    EXPECT_TRUE(b->interactable());
}

TEST_F(LobbyFixture, SettingsOpenOverALevelAndStayWhenTheLobbyPanelCloses) {
  EnterLevel(1, "ShiGuan");
  Tap(Ui().btnPanel->btnSet->gameObject());
  EXPECT_TRUE(Shown(Ui().setPanel->gameObject()));
  EXPECT_EQ(world().activeScene(), "ShiGuan");
  Ui().CloseAllPanel();
  EXPECT_TRUE(Shown(Ui().setPanel->gameObject()));
  Tap(Find("Main/SetPanel/window/btnClose"));
  EXPECT_FALSE(Shown(Ui().setPanel->gameObject()));
}

}  // namespace
TEST_F(LobbyFixture, ADoubleRestartInOneFrameReloadsOnceAndSendsOneReset) {
  EnterLevel(1, "FanPai");
  // Both taps land before the switch: the second is refused while the first is under way.
  Ui().btnPanel->OnBtnRestartClick();
  Ui().btnPanel->OnBtnRestartClick();
  Frames(2);
  EXPECT_EQ(TrackEvents("level_reset"), (std::vector<nlohmann::json>{GameIndex("FanPai", 1)}));
  EXPECT_EQ(TestGameMgr::started.size(), 2u);
  // A restart followed by a return in the same frame cannot open the lobby over the level.
  Ui().btnPanel->OnBtnRestartClick();
  Ui().btnPanel->OnBtnReturnClick();
  Frames(2);
  EXPECT_EQ(world().activeScene(), "FanPai");
  EXPECT_TRUE(TrackEvents("level_back").empty());
  EXPECT_TRUE(Shown(Ui().btnPanel->gameObject()));  // the reloaded level opens its bar again
}

// A build without a game's scene: its card answers with a tip and the lobby stays usable.
class MissingGameFixture : public LobbyFixture {
 protected:
  void RegisterGameScenes(engine::World& world) override {
    for (const auto& name : GameScenes())
      if (name != "FanPai") world.RegisterScene(name, [name] { BuildTestGameScene(name); });
  }
};

TEST_F(MissingGameFixture, ACardOfAGameNotInTheBuildShowsATipAndKeepsTheLobby) {
  Tap(GameCardOf(1, "FanPai")->btnBody->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Hall");
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  auto toasts = ShownToasts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), Core::SceneMgr::kNotYetPlayable), toasts.end());
  Tap(GameCardOf(1, "ShiGuan")->btnBody->gameObject());  // the other game still starts
  Frames(2);
  EXPECT_EQ(world().activeScene(), "ShiGuan");
}

}  // namespace lobby_test
