// Memory cards on levels made for the case (a local copy of the level table, as a download would
// leave it): errors allowed, taps on turning and marked cards, the grid scale, a card destroyed in
// its error fade.
#include "scenario/lobby_fixture.h"

#include <fstream>

#include "core/AppConst.h"
#include "core/PlayHand.h"
#include "games/memory/AutoPlay.h"
#include "games/memory/BattlePanel.h"
#include "games/memory/Card.h"
#include "games/memory/CardsMgr.h"
#include "games/memory/FanPaiScene.h"
#include "games/memory/GameMgr.h"
#include "games/memory/HintView.h"
#include "games/memory/UIMgr.h"

namespace lobby_test {
namespace {

using MemCard = FanPaiGame::Scripts::Card;
using State = MemCard::CardState;
namespace FP = FanPaiGame::Scripts;

nlohmann::json Row(int rows, int columns, int errors, int targets, int distractors, std::vector<int> bouts) {
  return {{"LevelID", "1"}, {"SkinStyleID", 2}, {"RowCount", rows}, {"ColumnCount", columns},
          {"ErrorCount", errors}, {"MemoryDuration", 1}, {"TargetCount", targets}, {"TargetImageIndex", bouts},
          {"DisturbanceCount", distractors}, {"DisturbanceImageIndex", {7, 8, 9}}};
}

class MemoryEdge : public LobbyFixture {
 protected:
  void RegisterGameScenes(engine::World& w) override {
    LobbyFixture::RegisterGameScenes(w);
    FP::RegisterFanPaiScene(w);
  }
  void TearDown() override {
    hand_.reset();
    LobbyFixture::TearDown();
    std::error_code ec;
    std::filesystem::remove(TablePath(), ec);
  }
  static std::string TablePath() { return Core::AppConst::LocalConfigFilePath() + "FanPaiGameConfig.json.txt"; }
  // Level 1 (stage 1) becomes `row`; the other levels come from the built-in table.
  void PlayLevel(const nlohmann::json& row) {
    std::filesystem::create_directories(Core::AppConst::LocalConfigFilePath());
    std::ofstream(TablePath()) << nlohmann::json{{"main", {{"1", row}}}}.dump();
    Relaunch();
    EnterLevel(1, "FanPai");
    ASSERT_EQ(Game().curLevelParam.RowCount, row["RowCount"].get<int>());
  }
  Core::PlayHand& Hand() {
    if (!hand_) hand_ = std::make_unique<Core::PlayHand>(world(), uiSystem());
    return *hand_;
  }
  static FP::Mgr::GameMgr& Game() { return *FP::Mgr::GameMgr::Ins; }
  static FP::CardsMgr& Board() { return *FP::Mgr::UIMgr::Ins->battlePanel->cardsMgr; }
  static std::vector<MemCard*> Cards() {
    std::vector<MemCard*> out;
    for (auto& c : Board().allCard) out.push_back(c.get());
    return out;
  }
  // Memorises bout `bout`, waits until every card is face down and returns (targets, others).
  std::pair<std::vector<MemCard*>, std::vector<MemCard*>> ReadBout() {
    FP::Memory seen;
    EXPECT_TRUE(FP::Memorise(Hand(), seen, 4));
    auto* hint = FP::Mgr::UIMgr::Ins->battlePanel->hintView.get();
    while (!(hint->targetHint->activeSelf() && Cards().back()->CurCardState == State::Back)) Frames(1);
    const std::string target = hint->imgTargetHint->sprite()->path;
    std::pair<std::vector<MemCard*>, std::vector<MemCard*>> out;
    for (MemCard* c : Cards()) {
      auto it = seen.find(c->gameObject()->name());
      (it != seen.end() && it->second == target ? out.first : out.second).push_back(c);
    }
    return out;
  }
  void TapCard(MemCard* c) { Hand().Tap(c->btnBody->gameObject()); }
  bool Lost() const { return Shown(Ui().failPanel->gameObject()); }

  std::unique_ptr<Core::PlayHand> hand_;
};

TEST_F(MemoryEdge, NoErrorAllowedLosesOnTheFirstWrongTap) {
  PlayLevel(Row(2, 3, 0, 2, 0, {1}));  // no distractors: every other card is blank
  auto [targets, others] = ReadBout();
  ASSERT_EQ(targets.size(), 2u);
  for (MemCard* c : others) EXPECT_FALSE(c->icon());
  TapCard(others[0]);  // a blank card is a wrong answer
  Advance(0.4);
  EXPECT_EQ(others[0]->CurCardState, State::ErrorHinting);
  EXPECT_EQ(Game().allowErrorCount.Value(), -1);
  Advance(1.0);
  EXPECT_TRUE(Lost());
}

// The first fade ends while the card turns for a second answer: that turn back is ignored, and the
// second fade turns the card back.
TEST_F(MemoryEdge, AFadeEndingMidTurnLeavesTheCardToTheSecondFade) {
  PlayLevel(Row(2, 3, 3, 2, 2, {1}));
  auto [targets, others] = ReadBout();
  MemCard* wrong = others[0];
  TapCard(wrong);
  Advance(0.35);
  ASSERT_EQ(wrong->CurCardState, State::ErrorHinting);
  Advance(0.7);  // late in the first fade
  TapCard(wrong);
  Advance(0.15);  // the first fade has ended meanwhile
  EXPECT_EQ(wrong->CurCardState, State::Rotating);
  Advance(0.2);
  EXPECT_EQ(wrong->CurCardState, State::ErrorHinting);
  EXPECT_EQ(Game().allowErrorCount.Value(), 1);
  Advance(0.9 + 0.35);
  EXPECT_EQ(wrong->CurCardState, State::Back);
}

TEST_F(MemoryEdge, TapsOnATurningOrAFaceUpCardDoNothing) {
  PlayLevel(Row(2, 3, 3, 2, 2, {1}));
  auto [targets, others] = ReadBout();
  TapCard(targets[0]);
  ASSERT_EQ(targets[0]->CurCardState, State::Rotating);
  TapCard(targets[0]);  // mid-turn
  Advance(0.4);
  EXPECT_EQ(targets[0]->CurCardState, State::Front);
  TapCard(targets[0]);  // face up
  Advance(0.4);
  EXPECT_EQ(targets[0]->CurCardState, State::Front);
  EXPECT_EQ(Game().allowErrorCount.Value(), 3);
  EXPECT_FALSE(Game().IsBoutDecided());  // one of two found
}

TEST_F(MemoryEdge, TappingAMarkedCardAnswersAgainAndTheSecondFadeTurnsItBack) {
  PlayLevel(Row(2, 3, 3, 2, 2, {1}));
  auto [targets, others] = ReadBout();
  MemCard* wrong = others[0];
  TapCard(wrong);
  Advance(0.35);
  ASSERT_EQ(wrong->CurCardState, State::ErrorHinting);
  EXPECT_EQ(Game().allowErrorCount.Value(), 2);
  Advance(0.3);  // a third into the first fade (0.9 s)
  TapCard(wrong);
  ASSERT_EQ(wrong->CurCardState, State::Rotating);
  Advance(0.35);
  EXPECT_EQ(wrong->CurCardState, State::ErrorHinting);
  EXPECT_EQ(Game().allowErrorCount.Value(), 1);
  // Where the first fade would have ended the second marking goes on.
  Advance(0.4);
  EXPECT_EQ(wrong->CurCardState, State::ErrorHinting);
  EXPECT_TRUE(wrong->imgError->gameObject()->activeSelf());
  Advance(0.5 + 0.35);  // the second fade ends and turns it back
  EXPECT_EQ(wrong->CurCardState, State::Back);
  EXPECT_FALSE(wrong->imgError->gameObject()->activeSelf());
}

TEST_F(MemoryEdge, TheGridScalesWithItsColumns) {
  const std::pair<int, float> cases[] = {{2, 1.2f}, {3, 1.f}, {4, 1.f}, {5, 0.8f}};
  for (auto [columns, scale] : cases) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    PlayLevel(Row(2, columns, 3, 1, 1, {1}));
    EXPECT_FLOAT_EQ(Board().gameObject()->transform().localScale().x, scale);
    EXPECT_EQ(Board().gridLayoutGroup->constraintCount, columns);
    EXPECT_EQ(Cards().size(), static_cast<size_t>(2 * columns));
  }
}

TEST_F(MemoryEdge, ACardDestroyedInItsErrorFadeTurnsNothing) {
  PlayLevel(Row(2, 3, 3, 2, 2, {1, 2}));
  auto [targets, others] = ReadBout();
  MemCard* wrong = others[0];
  TapCard(wrong);
  Advance(0.4);
  ASSERT_EQ(wrong->CurCardState, State::ErrorHinting);
  engine::GameObject::Destroy(wrong->gameObject());
  Advance(1.5);  // the fade is dropped with the card; nothing else moves
  for (MemCard* c : targets) EXPECT_EQ(c->CurCardState, State::Back);
  // The level plays on without it.
  TapCard(targets[0]);
  TapCard(targets[1]);
  Advance(0.4);
  EXPECT_TRUE(Game().IsBoutDecided());
}

TEST_F(MemoryEdge, AOneBoutLevelGoesStraightToTheWin) {
  PlayLevel(Row(2, 2, 1, 1, 1, {3}));
  auto [targets, others] = ReadBout();
  TapCard(targets[0]);
  Advance(0.3 + 0.8 + 0.05);
  EXPECT_FALSE(Shown(FP::Mgr::UIMgr::Ins->battlePanel->objEffects.get()));
  EXPECT_EQ(Game().curBoutCount.Value(), 1);
  Advance(0.6);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
}

}  // namespace
}  // namespace lobby_test
