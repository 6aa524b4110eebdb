// Stage cards and the stage list: progress marks, rows of games, binding and recycling, and first
// wins whose card is not bound.
#include "scenario/lobby_fixture.h"

#include "core/GuideStep.h"
#include "engine/log.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

using Core::GameResult;

// Stages 1..10 open, nothing of stage 10 won.
class TenStagesOpen : public LobbyFixture {
 protected:
  // The base class seeds first and the progress is written after it, so these ten stages are what
  // the launch finds.
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    // One entry for each open stage, in order. The loop fills the first nine with all their games
    // and leaves the tenth empty.
    std::vector<std::vector<std::string>> won(10);
    auto& content = Content();
    for (int id = 1; id < 10; ++id) won[id - 1] = content.at(id).AllTrain;
    SeedProgress(s, won);
  }
  static const std::map<int, Hall::Scripts::Model::StageContentParamData>& Content() {
    // Built at the first call and then shared. The lambda returns the table by value, so it
    // outlives the temporary model it was read from.
    static auto content = [] {
      Hall::Scripts::Model::HallModel m;
      return m.GetAllStageContent();
    }();
    return content;
  }
};

TEST_F(TenStagesOpen, TheProgressBarGetsOneMarkPerTaskBoundary) {
  for (int stage : {1, 4, 10}) {
    SCOPED_TRACE(stage);
    ShowStage(stage);
    auto* card = Card(stage);
    ASSERT_NE(card, nullptr);
    const int T = Content().at(stage).TaskCount;
    // A bar of T tasks has T - 1 inner boundaries, since its two ends need no mark. With two tasks
    // there is a single mark, at half the width.
    ASSERT_EQ(static_cast<int>(card->allProgressVPT.size()), T - 1);
    const float w = card->imgFinishProgress->transform().rect().w;
    for (int i = 1; i < T; ++i)
      EXPECT_NEAR(card->allProgressVPT[i - 1]->transform().anchoredPosition().x, w / T * i, 0.01f);
  }
}

TEST_F(TenStagesOpen, EveryGameOfAStageFitsOnItsCard) {
  ShowStage(10);
  auto* card = Card(10);
  ASSERT_EQ(card->allGameCard.size(), Content().at(10).AllTrain.size());
  auto cardRect = engine::UISystem::ScreenBounds(*card->gameObject());
  // Lies far to the left of any picture, so the first one passes the comparison and sets the edge
  // for the next.
  float lastRight = -1e9f;
  for (auto& g : card->allGameCard) {
    auto r = engine::UISystem::ScreenBounds(*g->btnBody->gameObject());
    EXPECT_GE(r.x, cardRect.x + 20);
    EXPECT_LE(r.x + r.w, cardRect.x + cardRect.w - 20);
    EXPECT_GT(r.x, lastRight);  // no picture overlaps the one before
    lastRight = r.x + r.w;
    // Fitting is not enough: each picture must also be the topmost thing at its place, or a tap
    // would go elsewhere.
    EXPECT_EQ(TopHitAt(g->btnBody->gameObject()), g->btnBody->gameObject()->Path());
  }
}

TEST_F(TenStagesOpen, AWinIsRecordedWhenItsCardWasRecycledWhileTheLobbyWasHidden) {
  ShowStage(10);
  EnterLevel(10, "Puzzle");
  // While the level runs the list scrolls away: the card of stage 10 is recycled, its game cards go.
  List().SetScrollOffset(List().maxScrollOffset());
  Frames(2);
  ASSERT_EQ(Card(10), nullptr);
  // The level ends while no card for stage 10 exists. The win therefore has to be recorded from
  // the running level's own data and not from the card that started it.
  Stop(GameResult::Win);
  Advance(0.6);
  EXPECT_EQ(store().GetInt("PassedLevelCount"), 1);
  auto progress = nlohmann::json::parse(store().GetString("AllStageProgressData"));
  // Stage 10 is the last record in the stored list, and it had no wins before this one.
  EXPECT_EQ(progress.back()["finishedGame"], nlohmann::json::array({"Puzzle"}));
  const int level = Hall::Scripts::Model::HallModel::Ins->LevelIndexOf(10, "Puzzle");
  EXPECT_EQ(TrackEvents("level_finish"), (std::vector<nlohmann::json>{GameIndex("Puzzle", level)}));
  EXPECT_EQ(UserProps("user_complete"), (std::vector<nlohmann::json>{1}));
  // Back in the lobby, stage 10's card shows it.
  Advance(2.0);
  Tap(Ui().winPanel->ReturnHall->gameObject());
  Frames(2);
  ShowStage(10);
  EXPECT_TRUE(GameCardOf(10, "Puzzle")->IsPassed());
  // And it counts once.
  EnterLevel(10, "Puzzle");
  // Winning the same game again neither raises the counter nor sends another report. Both belong
  // to the first win only.
  WinAndReturn();
  EXPECT_EQ(store().GetInt("PassedLevelCount"), 1);
  EXPECT_EQ(TrackEvents("level_finish").size(), 1u);
}

// Binding a holder again must clear what the previous binding made. Otherwise cards and marks
// would pile up, and one tap would enter the level more than once.
TEST_F(LobbyFixture, AHolderBoundAgainKeepsOneSetOfGameCards) {
  auto* card = Card(1);
  for (int i = 0; i < 3; ++i) {
    List().RefreshVisible();
    Frames(1);
  }
  EXPECT_EQ(Card(1), card);
  EXPECT_EQ(card->allGameCard.size(), 2u);
  int live = 0;
  // Destroyed objects can still be among the children for a while, so only those not being
  // destroyed are counted.
  for (auto& c : card->body->children()) live += c->IsDestroying() ? 0 : 1;
  EXPECT_EQ(live, 2);
  EXPECT_EQ(card->allProgressVPT.size(), 1u);
  // One tap on a game card is one entry.
  EnterLevel(1, "FanPai");
  EXPECT_EQ(TrackEvents("level_enter").size(), 1u);
}

// A refresh recycles the visible holders and binds them again, which passes through both hooks.
// The flag is read at each refresh, so turning it off takes effect at once.
TEST_F(LobbyFixture, TheListLogsItsHooksWhenAskedTo) {
  engine::LogCapture log;
  Adapter().ShowLog = true;
  List().RefreshVisible();
  EXPECT_TRUE(log.Contains("OnBeforeRecycleOrDisableViewsHolder"));
  EXPECT_TRUE(log.Contains("UpdateViewsHolder"));
  Adapter().ShowLog = false;
  log.Clear();
  List().RefreshVisible();
  EXPECT_FALSE(log.Contains("UpdateViewsHolder"));
}

TEST_F(LobbyFixture, OpeningAStageTheListDoesNotHoldIsLogged) {
  engine::LogCapture log;
  // The list holds only stage 2, locked, and stage 1. A message about stage 9 is logged as an
  // error and leaves the records and their order alone.
  Adapter().OnStageUnlock(Core::Payload::Of(9));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"解锁的阶段不在列表中:9"}));
  EXPECT_EQ(RecordOrder(), (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace lobby_test
