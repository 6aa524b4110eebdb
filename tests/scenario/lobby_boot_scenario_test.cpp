// Scenarios of the game's launch: the start-up, the lobby a fresh install shows, and later launches.
#include "scenario/lobby_fixture.h"

#include "core/AudioMgr.h"
#include "core/SceneMgr.h"
#include "core/UserModel.h"
#include "engine/log.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Main.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

using Hall::Scripts::Model::HallModel;

TEST_F(LobbyFixture, FreshInstallShowsLockedStageTwoAboveOpenStageOne) {
  EXPECT_EQ(RecordOrder(), (std::vector<int>{2, 1}));
  auto* locked = Card(2);
  auto* open = Card(1);
  ASSERT_NE(locked, nullptr);
  ASSERT_TRUE(open);
  // Item 0 is at the list's top.
  EXPECT_GT(locked->transform().position().y, open->transform().position().y);
  EXPECT_TRUE(Shown(locked->stageCardLockSkin->gameObject()));
  EXPECT_EQ(locked->stageCardLockSkin->txtTitle->text(), "阶段二");
  EXPECT_FALSE(Shown(open->stageCardLockSkin->gameObject()));
  EXPECT_EQ(open->txtTitle->text(), "阶段一");
  ASSERT_EQ(open->allGameCard.size(), 2u);
  EXPECT_EQ(open->allGameCard[0]->sceneName, "ShiGuan");
  EXPECT_EQ(open->allGameCard[1]->sceneName, "FanPai");
  EXPECT_EQ(open->allGameCard[0]->txtGameName->text(), "试管玩法");
  for (auto& g : open->allGameCard) EXPECT_FALSE(g->IsPassed());
  EXPECT_FLOAT_EQ(open->imgFinishProgress->fillAmount(), 0.f);
  EXPECT_FALSE(open->btnUnlock->interactable());
  EXPECT_TRUE(Shown(open->imgKey.get()));
  EXPECT_FALSE(Shown(open->keyAnimation->gameObject()));
  // A stage of TaskCount 2 gets one separator, at half the bar.
  ASSERT_EQ(open->allProgressVPT.size(), 1u);
  const float w = open->imgFinishProgress->transform().rect().w;
  EXPECT_FLOAT_EQ(open->allProgressVPT[0]->transform().anchoredPosition().x, w / 2);
  // Nothing is stored until the first change.
  EXPECT_FALSE(store().HasKey("AllStageProgressData"));
}

TEST_F(LobbyFixture, StartUpRunsItsSequenceOnce) {
  EXPECT_EQ(Core::ZefGL::MainBehaviour(), Hall::Scripts::Main::Ins);
  ASSERT_NE(Core::SceneMgr::Ins, nullptr);
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_TRUE(Find("Main")->persistent());
  auto* bgm = Core::ZefGL::AudioMgr().bgSource();
  ASSERT_NE(bgm, nullptr);
  EXPECT_TRUE(bgm->source().isPlaying());
  EXPECT_TRUE(bgm->source().loop());
  EXPECT_EQ(store().GetInt("OneDayOpenCount"), 1);
  // The first frame started the ads manager: its opening report went out.
  EXPECT_EQ(TrackEvents("app_open").size(), 1u);
  // The panels wait hidden; the lobby panel alone is open.
  const std::vector<engine::Component*> panels{Ui().btnPanel.get(), Ui().winPanel.get(), Ui().failPanel.get(),
                                               Ui().setPanel.get(), Ui().rayMaskPanel.get()};
  for (engine::Component* p : panels) EXPECT_FALSE(p->gameObject()->activeSelf()) << p->gameObject()->name();

  // Leaving for a level and coming back neither reruns the start-up nor makes a second root.
  EnterLevel(1, "ShiGuan");
  Tap(Ui().btnPanel->btnReturn->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Empty");
  int roots = 0;
  for (auto& r : world().roots()) roots += r->name() == "Main" ? 1 : 0;
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(store().GetInt("OneDayOpenCount"), 1);
  EXPECT_EQ(TrackEvents("app_open").size(), 1u);
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
}

TEST_F(LobbyFixture, ProgressWithThreeOpenStagesListsThemNewestFirst) {
  Quit();
  SeedProgress(store(), {{"ShiGuan", "FanPai"}, {"Emoji", "ShiGuan"}, {"Puzzle"}});
  Launch();
  EXPECT_EQ(RecordOrder(), (std::vector<int>{4, 3, 2, 1}));
  const auto& data = Adapter().Data->List();
  EXPECT_FALSE(data[0]->isUnlock);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(data[i]->isUnlock);
  // Each open record follows its stage's game order.
  std::vector<std::pair<std::string, bool>> stage2(data[2]->finishCase.begin(), data[2]->finishCase.end());
  EXPECT_EQ(stage2, (std::vector<std::pair<std::string, bool>>{{"Emoji", true}, {"ShiGuan", true}, {"Labyrinth", false}}));
  EXPECT_TRUE(data[2]->isFinish);
  EXPECT_FALSE(data[1]->isFinish);
}

}  // namespace
}  // namespace lobby_test
