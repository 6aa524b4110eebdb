// Memory cards through the whole game: entered from the lobby, each bout played by reading the cards
// while they are face up, lost by wrong taps, the guide of a fresh install, the prop, leaving in a
// pause; and headless screenshots of the memorising phase, a card mid-turn and the answer phase.
#include "scenario/lobby_fixture.h"

#include <unistd.h>

#include <cmath>

#include "app/game_app.h"
#include "core/GameDesc.h"
#include "core/PlayHand.h"
#include "core/Util.h"
#include "games/memory/AutoPlay.h"
#include "games/memory/BattlePanel.h"
#include "games/memory/Card.h"
#include "games/memory/CardRules.h"
#include "games/memory/CardsMgr.h"
#include "games/memory/FanPaiScene.h"
#include "games/memory/GameMgr.h"
#include "games/memory/GuidePanel.h"
#include "games/memory/HintView.h"
#include "games/memory/UIMgr.h"
#include "tools/autoplay/autoplay.h"

namespace lobby_test {
namespace {

using namespace FanPaiGame::Scripts;
// "Card" is also the fixture's stage-card finder.
using MemCard = FanPaiGame::Scripts::Card;
using State = MemCard::CardState;

class MemoryScenario : public LobbyFixture {
 protected:
  // The real memory scene; the other games stay the test game.
  void RegisterGameScenes(engine::World& w) override {
    LobbyFixture::RegisterGameScenes(w);
    RegisterFanPaiScene(w);
  }
  // Stages 1 ... 13 open, nothing won: the memory card of stage s plays level L (1:1, 3:2, 5:3, 7:4,
  // 9:5, 13:8).
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, std::vector<std::vector<std::string>>(13));
  }

  Core::PlayHand& Hand() {
    if (!hand_) hand_ = std::make_unique<Core::PlayHand>(world(), uiSystem());
    return *hand_;
  }
  void TearDown() override {
    hand_.reset();
    LobbyFixture::TearDown();
  }

  static Mgr::GameMgr& Game() { return *Mgr::GameMgr::Ins; }
  static BattlePanel& Battle() { return *Mgr::UIMgr::Ins->battlePanel; }
  static CardsMgr& Board() { return *Battle().cardsMgr; }
  static HintView& Hint() { return *Battle().hintView; }
  static GuidePanel& Guide() { return *Mgr::UIMgr::Ins->guidePanel; }
  static std::vector<MemCard*> Cards() {
    std::vector<MemCard*> out;
    for (auto& c : Board().allCard) out.push_back(c.get());
    return out;
  }
  static std::string Title() { return Battle().txtBoutCount->text(); }
  static std::string TargetPath() {
    auto* img = Hint().imgTargetHint.get();
    return img && img->sprite() ? img->sprite()->path : "";
  }
  static std::string PicturePath(MemCard* c) { return c->icon() ? c->icon()->path : ""; }
  // The cards the player saw with the target picture, and the others.
  static std::vector<MemCard*> Remembered(const Memory& seen, const std::string& target, bool targets) {
    std::vector<MemCard*> out;
    for (MemCard* c : Cards()) {
      auto it = seen.find(c->gameObject()->name());
      const bool isTarget = it != seen.end() && it->second == target;
      if (isTarget == targets) out.push_back(c);
    }
    return out;
  }
  void TapCard(MemCard* c) { Hand().Tap(c->btnBody->gameObject()); }
  // Waits for the cards to lie face down with the target shown.
  void WaitForAnswering() {
    for (int i = 0; i < 60 * 40 && !(Hint().targetHint->activeSelf() && Cards().front()->CurCardState == State::Back); ++i)
      Frames(1);
    ASSERT_TRUE(Hint().targetHint->activeSelf());
  }
  static std::vector<std::string> Won(int stage) {
    auto list = nlohmann::json::parse(engine::SettingsStore::Current().GetString("AllStageProgressData", "[]"));
    for (auto& e : list)
      if (e["StageID"] == stage) return e["finishedGame"].get<std::vector<std::string>>();
    return {};
  }

  std::unique_ptr<Core::PlayHand> hand_;
};

TEST_F(MemoryScenario, PlaysALevelThroughAllItsBoutsByReadingTheCards) {
  EnterLevel(9, "FanPai");  // level 5: 4 x 4, three bouts of three targets, eight distractors
  const auto& level = Game().curLevelParam;
  ASSERT_EQ(Game().CurLevelIndex(), 5);
  ASSERT_EQ(Game().BoutCount(), 3);
  EXPECT_EQ(Cards().size(), 16u);
  EXPECT_FLOAT_EQ(Board().gameObject()->transform().localScale().x, 1.f);  // four columns
  for (int bout = 1; bout <= 3; ++bout) {
    SCOPED_TRACE("bout " + std::to_string(bout));
    Memory seen;
    ASSERT_TRUE(Memorise(Hand(), seen, 4));
    EXPECT_EQ(Title(), "第" + Core::Util::ToChinese(bout) + "回合");
    EXPECT_EQ(static_cast<int>(seen.size()), level.TargetCount + level.DisturbanceCount);  // the rest are blank
    WaitForAnswering();
    const std::string target = TargetPath();
    EXPECT_EQ(target, "Sprite/FanPai/FanPai_Style1_Icon" + std::to_string(level.TargetImageIndex[bout - 1]));
    EXPECT_EQ(Title(), std::to_string(bout) + "/3");
    const auto targets = Remembered(seen, target, true);
    ASSERT_EQ(static_cast<int>(targets.size()), level.TargetCount);
    Frames(20);  // the cards finish turning down
    for (MemCard* c : targets) {
      EXPECT_FALSE(MaskShown());
      TapCard(c);
      Advance(0.35);
    }
    // All found: input blocked for 0.8 s, then the bout ends and the cards turn down.
    EXPECT_TRUE(MaskShown());
    Advance(0.8);
    if (bout == 3) break;
    EXPECT_FALSE(MaskShown());
    EXPECT_TRUE(Shown(Battle().objEffects.get()));
    {
      Advance(0.4);
      for (MemCard* c : Cards()) EXPECT_EQ(c->CurCardState, State::Back);
    }
  }
  EXPECT_EQ(Game().allowErrorCount.Value(), level.ErrorCount);
  // The last bout goes straight to the win: no effects, no pause.
  EXPECT_FALSE(Shown(Battle().objEffects.get()));
  Advance(0.6);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
  EXPECT_EQ(TrackEvents("level_finish").size(), 1u);
  EXPECT_EQ(Won(9), std::vector<std::string>{"FanPai"});
}

TEST_F(MemoryScenario, WrongTapsLoseTheLevelAndATurnEndingAfterTheLossCannotWinIt) {
  EnterLevel(1, "FanPai");  // level 1: 2 x 2, one target, three errors allowed (guide seen)
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 3));
  WaitForAnswering();
  Frames(20);
  const auto targets = Remembered(seen, TargetPath(), true);
  const auto others = Remembered(seen, TargetPath(), false);
  ASSERT_EQ(targets.size(), 1u);
  ASSERT_EQ(others.size(), 3u);  // two distractors and a blank: the blank is wrong too
  for (MemCard* c : others) {
    TapCard(c);
    Advance(0.35);
  }
  EXPECT_EQ(Game().allowErrorCount.Value(), 0);
  EXPECT_FALSE(MaskShown());  // three wrong taps are tolerated
  Advance(1.2);             // the error marking fades and the cards turn back
  for (MemCard* c : others) EXPECT_EQ(c->CurCardState, State::Back);
  // The fourth wrong tap loses; the target tapped right behind it turns face up after the loss.
  TapCard(others[0]);
  TapCard(targets[0]);
  Advance(0.4);
  EXPECT_EQ(Game().allowErrorCount.Value(), -1);
  EXPECT_EQ(targets[0]->CurCardState, State::Front);
  EXPECT_FALSE(EffectPlaying("Right"));  // no right-answer feedback either
  EXPECT_TRUE(MaskShown());
  Advance(1.5);
  // Its answer counted for nothing: no found bout, so nothing turned the cards back.
  EXPECT_EQ(targets[0]->CurCardState, State::Front);
  EXPECT_TRUE(Shown(Ui().failPanel->gameObject()));
  EXPECT_FALSE(Shown(Ui().winPanel->gameObject()));
  EXPECT_TRUE(TrackEvents("level_finish").empty());
  EXPECT_TRUE(Won(1).empty());
  EXPECT_FALSE(MaskShown());
}

class MemoryGuideScenario : public MemoryScenario {
 protected:
  void Seed(engine::SettingsStore& s) override {
    MemoryScenario::Seed(s);
    s.DeleteKey("NoobGuide_FanPai");
  }
};

TEST_F(MemoryGuideScenario, FreshInstallPlaysTheGuideAndWinsLevelOne) {
  EnterLevel(1, "FanPai");
  ASSERT_TRUE(Game().IsGuide());
  auto& bar = *Ui().btnPanel;
  EXPECT_FALSE(bar.btnReturn->interactable());
  auto view = [](int i) { return Guide().allGuideView[static_cast<size_t>(i)].get(); };
  ASSERT_TRUE(Shown(Guide().gameObject()));
  EXPECT_TRUE(Shown(view(0)));
  // Step 0: the cards lie face up with no pictures yet; a tap lands on the guide, not on a card.
  for (MemCard* c : Cards()) EXPECT_FALSE(c->icon());
  EXPECT_EQ(TopHitAt(Cards()[0]->btnBody->gameObject()), Guide().gameObject()->Path());
  for (int step = 1; step <= 3; ++step) {
    Hand().Tap(Guide().gameObject());
    EXPECT_TRUE(Shown(view(step)));
    EXPECT_FALSE(Shown(view(step - 1)));
  }
  EXPECT_FALSE(Shown(Hint().memoryHint.get()));
  Hand().Tap(Guide().gameObject());  // step 4: bout 1 starts under the guide
  EXPECT_TRUE(Shown(view(4)));
  EXPECT_TRUE(Shown(Hint().memoryHint.get()));
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 1));
  Hand().Tap(Guide().gameObject());  // taps during the memorising do not move the guide on
  EXPECT_TRUE(Shown(view(4)));
  WaitForAnswering();
  EXPECT_TRUE(Shown(view(5)));  // step 5: the taps go through to the cards
  Frames(20);
  EXPECT_EQ(TopHitAt(Cards()[0]->btnBody->gameObject()), Cards()[0]->btnBody->gameObject()->Path());
  const auto targets = Remembered(seen, TargetPath(), true);
  const auto others = Remembered(seen, TargetPath(), false);
  ASSERT_EQ(targets.size(), 1u);
  // A wrong card does not react at all: no sound, no turn, no error.
  TapCard(others[0]);
  Frames(2);  // a clip starts once its load is done, a frame later
  EXPECT_FALSE(EffectPlaying("Click"));
  Advance(0.4);
  EXPECT_EQ(others[0]->CurCardState, State::Back);
  EXPECT_EQ(Game().allowErrorCount.Value(), Game().curLevelParam.ErrorCount);
  TapCard(targets[0]);
  Frames(2);
  EXPECT_TRUE(EffectPlaying("Click"));
  Advance(1.2);  // the turn, the 0.8 s block, the guide's end
  EXPECT_FALSE(Shown(Guide().gameObject()));
  EXPECT_EQ(store().GetInt("NoobGuide_FanPai", -1), 1);
  Advance(0.5);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
  EXPECT_EQ(Won(1), std::vector<std::string>{"FanPai"});

  // Back in the lobby, the same level plays without the guide.
  Advance(2.5);
  Tap(Ui().winPanel->ReturnHall->gameObject());
  Frames(2);
  EnterLevel(1, "FanPai");
  EXPECT_FALSE(Shown(Guide().gameObject()));
  EXPECT_TRUE(Shown(Hint().memoryHint.get()));
  EXPECT_TRUE(bar.btnReturn->interactable());
}

TEST_F(MemoryScenario, LeavingInTheBlockAfterTheLastFindLowersTheMask) {
  EnterLevel(3, "FanPai");  // level 2: two bouts of two targets
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  WaitForAnswering();
  Frames(20);
  for (MemCard* c : Remembered(seen, TargetPath(), true)) {
    TapCard(c);
    Advance(0.35);
  }
  ASSERT_TRUE(MaskShown());
  // The level is left inside the 0.8 s (the return of the system, here the lifecycle's own event).
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameExit, Core::Payload::Of(true));
  Advance(1.5);
  EXPECT_EQ(world().activeScene(), "Empty");
  EXPECT_FALSE(MaskShown());
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
}

TEST_F(MemoryScenario, PropWaitsForTheCardsToBeDownAndIsRefusedInThePauseAfterABout) {
  EnterLevel(3, "FanPai");  // level 2: two bouts of two targets
  auto& bar = *Ui().btnPanel;
  auto tapProp = [&] { Tap(bar.btnProp->gameObject()); };
  auto shimmering = [] {
    int n = 0;
    for (MemCard* c : Cards())
      if (c->CurCardState == State::Back && c->imgIcon->gameObject()->activeSelf()) ++n;
    return n;
  };
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  tapProp();  // memorising: refused
  EXPECT_TRUE(Shown(bar.btnProp->gameObject()));
  while (!Hint().targetHint->activeSelf()) Frames(1);
  tapProp();  // the cards are still turning down: refused
  EXPECT_EQ(Cards().front()->CurCardState, State::Rotating);
  EXPECT_TRUE(Shown(bar.btnProp->gameObject()));
  EXPECT_TRUE(TrackEvents("useprop").empty());
  Frames(20);
  for (MemCard* c : Remembered(seen, TargetPath(), true)) {
    TapCard(c);
    Advance(0.35);
  }
  Advance(1.2);  // the bout is over; the cards turn down for the pause
  ASSERT_TRUE(Shown(Battle().objEffects.get()));
  for (MemCard* c : Cards()) ASSERT_EQ(c->CurCardState, State::Back);
  tapProp();  // the pause: nothing left to find, refused and nothing shimmers
  Frames(10);
  EXPECT_TRUE(Shown(bar.btnProp->gameObject()));
  EXPECT_EQ(shimmering(), 0);
  EXPECT_TRUE(TrackEvents("useprop").empty());

  // Bout 2, answering: the hint applies once, on the targets only.
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  WaitForAnswering();
  Advance(0.4);
  tapProp();
  EXPECT_FALSE(Shown(bar.btnProp->gameObject()));
  EXPECT_EQ(TrackEvents("useprop").size(), 1u);
  Advance(0.25);
  const auto targets = Remembered(seen, TargetPath(), true);
  EXPECT_EQ(shimmering(), static_cast<int>(targets.size()));
  for (MemCard* c : targets) {
    EXPECT_TRUE(c->imgIcon->gameObject()->activeSelf());
    EXPECT_GT(c->imgIcon->color().a, 0.05f);
    EXPECT_LT(c->imgIcon->color().a, 0.55f);
  }
  // A found target shows its picture fully; the shimmer is over.
  TapCard(targets[0]);
  Advance(1.0);
  EXPECT_FLOAT_EQ(targets[0]->imgIcon->color().a, 1.f);
}

// Screenshots: the memorising phase, a card halfway through its turn, the answer phase with a right
// and a wrong card, the pause after a won bout and the hint's shimmer.
class MemoryScreenshots : public MemoryScenario {
 protected:
  bool WithRenderer() const override { return true; }
  void SetUp() override {
    MemoryScenario::SetUp();
    uiSystem().SetRenderer(nullptr);
  }
  static std::string OutPath(const std::string& name) {
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }
  void Shoot(const std::string& name) {
    const std::string path = OutPath(name);
    uiSystem().SetRenderer(renderer());
    uiSystem().LayoutNow();
    uiSystem().Render();
    uiSystem().SetRenderer(nullptr);
    ASSERT_TRUE(renderer()->SaveScreenshotPNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
  }
};

TEST_F(MemoryScreenshots, MemorisingMidTurnAndAnswering) {
  EnterLevel(9, "FanPai");  // 4 x 4, style 1
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  Advance(1.0);
  Shoot("memory_memorising");
  while (!Hint().targetHint->activeSelf()) Frames(1);
  // Halfway into the first half of the turn down: the card is drawn at |cos 45 deg| of its width.
  Advance(MemCard::kHalfTurn / 2 - 1.0 / 60);
  MemCard* first = Cards().front();
  const float angle = first->gameObject()->transform().localEulerAngles().y;
  EXPECT_GT(angle, 20.f);
  EXPECT_LT(angle, 70.f);
  const auto r = engine::UISystem::ScreenBounds(*first->imgBG->gameObject());
  EXPECT_NEAR(r.w, CardRules::kCellWidth * std::fabs(std::cos(angle * 3.14159265f / 180.f)), 3.f);
  Shoot("memory_mid_turn");
  Advance(0.3);
  const auto targets = Remembered(seen, TargetPath(), true);
  const auto others = Remembered(seen, TargetPath(), false);
  TapCard(targets[0]);
  Advance(0.4);
  TapCard(others[0]);
  Advance(0.45);
  Shoot("memory_answering");
  // The rest of the bout, then its pause with the bout-won effects.
  Advance(1.2);
  for (size_t i = 1; i < targets.size(); ++i) {
    TapCard(targets[i]);
    Advance(0.35);
  }
  Advance(1.2);
  ASSERT_TRUE(Shown(Battle().objEffects.get()));
  Shoot("memory_bout_won");
  // Bout 2 with the hint: the targets shimmer through their backs.
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  WaitForAnswering();
  Advance(0.4);
  Tap(Ui().btnPanel->btnProp->gameObject());
  Advance(0.45);
  Shoot("memory_prop_shimmer");
}

TEST_F(MemoryScreenshots, TheSecondStyleOnAWideGrid) {
  EnterLevel(13, "FanPai");  // level 8: 5 x 5 at 0.8, style 2
  EXPECT_FLOAT_EQ(Board().gameObject()->transform().localScale().x, 0.8f);
  Memory seen;
  ASSERT_TRUE(Memorise(Hand(), seen, 4));
  Shoot("memory_style2_memorising");
  WaitForAnswering();
  Frames(20);
  Shoot("memory_style2_answering");
}

// A fresh install, as a player meets it: the lobby's guide, then the memory card of stage 1, its
// guide and its one bout, won by the game's own autoplayer through taps.
TEST(MemoryFreshInstall, TheLobbyGuideThenTheMemoryGuideAndTheWin) {
  const auto dir = std::filesystem::temp_directory_path() / ("mindloft-memory-fresh-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options opt;
  opt.headless = true;
  opt.dataDir = dir.string();
  opt.seed = 3;
  {
    app::GameApp game(opt);
    game.Boot();
    tools::AutoPlayer player(game);
    game.world().Frames(10);
    player.PassLobbyGuide();
    player.Wait(0.5);
    Core::PlayHand hand(game.world(), game.ui());
    Hall::Scripts::GameCard* card = nullptr;
    for (auto* c : hand.FindAll<Hall::Scripts::GameCard>())
      if (c->sceneName == "FanPai" && c->stageID == 1) card = c;
    ASSERT_NE(card, nullptr);
    hand.Tap(card->btnBody->gameObject());
    hand.Wait(0.3);
    ASSERT_EQ(game.world().activeScene(), "FanPai");
    ASSERT_TRUE(Mgr::UIMgr::Ins->guidePanel->gameObject()->activeSelf());
    const Core::GameDesc* desc = Core::GameCatalog::Find("FanPai");
    ASSERT_TRUE(desc && desc->autoPlay);
    EXPECT_TRUE(desc->autoPlay(hand));
    hand.Wait(1.0);
    EXPECT_TRUE(Hall::Scripts::Mgr::UIMgr::Ins->winPanel->gameObject()->activeSelf());
    auto& store = engine::SettingsStore::Current();
    EXPECT_EQ(store.GetInt("NoobGuide_FanPai", -1), 1);
    auto progress = nlohmann::json::parse(store.GetString("AllStageProgressData", "[]"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress[0]["finishedGame"], nlohmann::json::array({"FanPai"}));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lobby_test
