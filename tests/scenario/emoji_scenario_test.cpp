// Find the emoji through the whole game: entered from the lobby, played by taps on the cards that
// the tree dump shows with a target's picture, the guide of a fresh install, a loss by wrong taps
// with its reshuffle, and the prop's fingers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/driver.h"
#include "app/game_app.h"
#include "core/AudioMgr.h"
#include "core/CommonConfigMgr.h"
#include "core/PlayHand.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "games/find_emoji/BattlePanel.h"
#include "games/find_emoji/EmojiCard.h"
#include "games/find_emoji/EmojiMgr.h"
#include "games/find_emoji/GameMgr.h"
#include "games/find_emoji/UIMgr.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/FailPanel.h"
#include "lobby/Panel/RayMaskPanel.h"
#include "lobby/Panel/WinPanel.h"

namespace {

using namespace Emoji::Scripts;
using nlohmann::json;

class EmojiScenario : public ::testing::Test {
 protected:
  EmojiScenario() {
    // The process id keeps two runs of the suite (two build trees) out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("mindloft-emoji-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    opt_.headless = true;
    opt_.dataDir = dir_.string();
    opt_.seed = 5;
  }
  ~EmojiScenario() override {
    driver_.reset();
    game_.reset();
    if (!localTablePath_.empty()) std::filesystem::remove(localTablePath_);
    std::filesystem::remove_all(dir_);
  }

  // Stages 1 ... openUpTo - 1 won, stage openUpTo open; the lobby guide seen.
  void Launch(int openUpTo, bool guideSeen) {
    {
      app::GameApp seed(opt_);
      json list = json::array();
      for (int id = 1; id <= openUpTo; ++id)
        list.push_back({{"StageID", id}, {"isFinish", id < openUpTo}, {"finishedGame", json::array()}});
      auto& s = engine::SettingsStore::Current();
      s.SetString("AllStageProgressData", list.dump());
      s.SetInt("NoobGuide_Hall", 0);
      if (guideSeen) s.SetInt("NoobGuide_Emoji", 1);
      if (!localTable_.is_null()) {
        localTablePath_ = Core::CommonConfigMgr::LocalPath("EmojiGameConfig");
        std::filesystem::create_directories(std::filesystem::path(localTablePath_).parent_path());
        std::ofstream(localTablePath_) << localTable_.dump();
      }
    }
    game_ = std::make_unique<app::GameApp>(opt_);
    game_->Boot();
    hand_ = std::make_unique<Core::PlayHand>(game_->world(), game_->ui());
    driver_ = std::make_unique<app::Driver>(game_->world(), game_->ui(), game_->renderer());
    hand_->Wait(0.5);
    engine::DeviceSdk::Clear();
  }

  // Taps the Emoji card of the stage in the lobby, as a player would.
  void Enter(int stage) {
    Hall::Scripts::GameCard* card = nullptr;
    for (auto* c : hand_->FindAll<Hall::Scripts::GameCard>())
      if (c->sceneName == "Emoji" && c->stageID == stage && c->btnBody) card = c;
    if (!card) {
      std::string seen;
      for (auto* c : hand_->FindAll<Hall::Scripts::GameCard>())
        seen += c->sceneName + "@" + std::to_string(c->stageID) + " ";
      ADD_FAILURE() << "cards: " << seen
                    << " progress: " << engine::SettingsStore::Current().GetString("AllStageProgressData", "")
                    << " scene: " << game_->world().activeScene();
    }
    ASSERT_NE(card, nullptr);
    hand_->Tap(card->btnBody->gameObject());
    hand_->Wait(0.5);
    ASSERT_EQ(game_->world().activeScene(), "Emoji");
    ASSERT_NE(Board(), nullptr);
  }

  static EmojiMgr* Board() {
    auto* ui = Mgr::UIMgr::Ins;
    return ui && ui->battlePanel ? ui->battlePanel->emojiMgr.get() : nullptr;
  }
  static BattlePanel* Panel() { return Mgr::UIMgr::Ins ? Mgr::UIMgr::Ins->battlePanel.get() : nullptr; }
  static Hall::Scripts::Mgr::UIMgr& Hall() { return *Hall::Scripts::Mgr::UIMgr::Ins; }
  static Hall::Scripts::BtnPanel& Bar() { return *Hall().btnPanel; }
  static bool MaskUp() { return Hall().rayMaskPanel->gameObject()->activeSelf(); }

  // ---- reading the tree as a tester does: the dump's sprites and rectangles
  struct Seen {
    std::vector<std::string> targets;  // the target row's pictures
    std::vector<json> cards;           // each card's picture object (path, sprite, rect)
  };
  Seen Read() const {
    Seen s;
    for (const json& o : driver_->Dump()) {
      const std::string path = o["path"];
      if (!o["visible"].get<bool>() || !o.contains("sprite")) continue;
      if (path.find("/TargetImageGrop/TargetSlot/icon") != std::string::npos) s.targets.push_back(o["sprite"]);
      if (path.find("/EmojiCard/image") != std::string::npos) s.cards.push_back(o);
    }
    return s;
  }
  static engine::Vec2 Centre(const json& o) {
    const auto& r = o["rect"];
    return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
  }
  // The screen centres of the cards showing `sprite`.
  std::vector<engine::Vec2> CardsShowing(const std::string& sprite) const {
    std::vector<engine::Vec2> out;
    for (const json& c : Read().cards)
      if (c["sprite"] == sprite) out.push_back(Centre(c));
    return out;
  }
  engine::Vec2 ADistractor() const {
    const Seen s = Read();
    std::set<std::string> targets(s.targets.begin(), s.targets.end());
    for (const json& c : s.cards)
      if (!targets.count(c["sprite"])) return Centre(c);
    ADD_FAILURE() << "no distractor on the board";
    return {};
  }
  void TapAt(engine::Vec2 p) { driver_->RunLine("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }

  void Shot(const std::string& name) {
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path out = env ? env : "screenshots";
    std::filesystem::create_directories(out);
    game_->ui().SetRenderer(game_->renderer());
    game_->ui().Render();
    game_->ui().SetRenderer(nullptr);
    EXPECT_TRUE(game_->renderer()->SaveScreenshotPNG((out / name).string()));
  }

  // How many effects of this clip are sounding now.
  static int PlayingEffects(const std::string& clip) {
    int n = 0;
    for (auto& r : Core::ZefGL::AudioMgr().playing())
      if (auto* src = r.get(); src && src->source().clip() && src->source().isPlaying())
        n += std::filesystem::path(src->source().clip()->name()).stem().string() == clip;
    return n;
  }
  // The vibration lengths sent to the device, in order.
  static std::vector<int> Vibrations() {
    std::vector<int> out;
    for (auto& c : engine::DeviceSdk::Calls())
      if (c["method"] == "vibrator") out.push_back(c["args"][0].get<int>());
    return out;
  }
  static std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (auto& c : engine::DeviceSdk::Calls())
      if (c["method"] == "logThinkingDataEvent" && c["args"][0] == name)
        out.push_back(json::parse(c["args"][1].get<std::string>()));
    return out;
  }
  // Places to the whole unit: a wrong card's shake snaps it to whole units.
  static std::vector<std::pair<long, long>> Rounded(const std::vector<engine::Vec3>& places) {
    std::vector<std::pair<long, long>> out;
    for (auto& v : places) out.push_back({std::lround(v.x), std::lround(v.y)});
    return out;
  }
  static std::vector<engine::Vec3> CardPlaces() {
    std::vector<engine::Vec3> out;
    for (auto& c : Board()->allEmojiCard) out.push_back(c->gameObject()->transform().localPosition());
    return out;
  }

  std::filesystem::path dir_;
  app::Options opt_;
  std::unique_ptr<app::GameApp> game_;
  std::unique_ptr<Core::PlayHand> hand_;
  std::unique_ptr<app::Driver> driver_;
  json localTable_;  // a local copy of the table, when a test needs other rows
  std::string localTablePath_;
};

TEST_F(EmojiScenario, ALevelIsWonFromTheLobbyByTappingTheTargetsReadFromTheTree) {
  Launch(5, true);  // stage 5 plays Emoji level 3: 4 x 4 cards, two targets
  ASSERT_NO_FATAL_FAILURE(Enter(5));
  // At the start nothing moves and the blocker is down.
  EXPECT_FALSE(MaskUp());
  const std::vector<engine::Vec3> start = CardPlaces();
  hand_->Wait(0.7);
  EXPECT_EQ(CardPlaces(), start);
  const Seen seen = Read();
  ASSERT_EQ(seen.targets.size(), 2u);
  EXPECT_EQ(seen.cards.size(), 16u);
  EXPECT_EQ(Mgr::GameMgr::Ins->curLevelParam.RowCount, 4);
  for (size_t i = 0; i < seen.targets.size(); ++i) {
    const auto places = CardsShowing(seen.targets[i]);
    ASSERT_EQ(places.size(), 1u) << seen.targets[i];
    engine::DeviceSdk::Clear();
    TapAt(places[0]);
    hand_->Wait(0.4);
    EXPECT_EQ(Vibrations(), std::vector<int>{200}) << "the success vibration";
    if (i == 0) {
      // One found: the tick is on its card, the card takes no more taps, the play goes on.
      EXPECT_FALSE(MaskUp());
      EXPECT_EQ(Mgr::GameMgr::Ins->finishedRightCount(), 1);
      Shot("emoji_mid_level.png");
      TapAt(places[0]);
      hand_->Wait(0.1);
      EXPECT_EQ(Mgr::GameMgr::Ins->finishedRightCount(), 1);
    }
  }
  // The last target masks the board at once; the win panel follows half a second later.
  EXPECT_TRUE(MaskUp() || Hall().winPanel->gameObject()->activeSelf());
  hand_->Wait(0.6);
  EXPECT_TRUE(Hall().winPanel->gameObject()->activeSelf());
  EXPECT_FALSE(Hall().failPanel->gameObject()->activeSelf());
  auto progress = json::parse(engine::SettingsStore::Current().GetString("AllStageProgressData", "[]"));
  ASSERT_GE(progress.size(), 5u);
  EXPECT_EQ(progress[4]["finishedGame"], json::array({"Emoji"}));
  auto finish = Events("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]["game"], "Emoji");
  EXPECT_EQ(finish[0]["index"], 3);
}

TEST_F(EmojiScenario, FreshInstallPlaysTheGuideAndWinsLevelOne) {
  Launch(2, false);
  ASSERT_NO_FATAL_FAILURE(Enter(2));
  EmojiMgr* board = Board();
  engine::GameObject* overlay = board->GuidePanelObj.get();
  ASSERT_TRUE(overlay->activeSelf());
  EXPECT_FALSE(Bar().btnProp->IsInteractable());
  EXPECT_FALSE(Bar().btnReturn->IsInteractable());
  auto text = [&] { return overlay->Find("TextImage/Text")->GetComponent<engine::Text>()->text(); };
  EXPECT_EQ(text(), "需要找到的表情会出现在这里");
  Shot("emoji_guide_step1.png");

  hand_->Tap(overlay->Find("Click"));
  hand_->Frame();
  EXPECT_EQ(PlayingEffects("Btn"), 1);  // one click sound per tap
  hand_->Wait(0.2);
  EXPECT_EQ(text(), "从中找到我们的目标");
  EXPECT_EQ(board->gameObject()->parent(), overlay);
  for (auto& c : board->allEmojiCard) EXPECT_FALSE(c->btnBody->interactable());
  Shot("emoji_guide_step2.png");
  hand_->Tap(overlay->Find("Click"));
  hand_->Wait(0.2);
  EXPECT_EQ(text(), "点击找出目标");
  EXPECT_FALSE(overlay->Find("Click")->activeSelf());
  EXPECT_TRUE(overlay->Find("circle")->activeSelf());
  Shot("emoji_guide_step3.png");
  // A wrong card during the guide: nothing happens, nothing counts.
  TapAt(ADistractor());
  hand_->Wait(0.2);
  EXPECT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 3);
  EXPECT_FALSE(MaskUp());
  EXPECT_TRUE(overlay->Find("circle")->activeSelf());

  const Seen seen = Read();
  ASSERT_EQ(seen.targets.size(), 1u);
  const auto target = CardsShowing(seen.targets.at(0));
  ASSERT_EQ(target.size(), 1u);
  TapAt(target[0]);
  hand_->Frame();
  EXPECT_EQ(PlayingEffects("Click"), 1);
  EXPECT_FALSE(overlay->Find("hand")->activeSelf());
  EXPECT_FALSE(overlay->Find("circle")->activeSelf());
  EXPECT_FALSE(overlay->Find("TextImage")->activeSelf());
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_Emoji", -1), 1);
  hand_->Wait(1.0);
  EXPECT_TRUE(Hall().winPanel->gameObject()->activeSelf());
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("PassedLevelCount", 0), 1);
}

TEST_F(EmojiScenario, TheGuideLeavesTheBoardAndTheBarPlayable) {
  // A table copy whose level 1 hides two targets (the shipped one has one): when the guide ends on
  // the first, the second is still to find, the other cards answer again and the bar is usable.
  json row = json::parse(R"({"LevelID": 1, "RowCount": 3, "ColumnCount": 3, "AllowErrorCount": 3, "TargetCount": 2,
    "TargetImageCount": 2, "TargetImage": [11, 16], "DisturbanceImage": 7, "SkinStyleID": 1})");
  localTable_ = json{{"1", row}};
  Launch(2, false);
  ASSERT_NO_FATAL_FAILURE(Enter(2));
  EmojiMgr* board = Board();
  engine::GameObject* overlay = board->GuidePanelObj.get();
  ASSERT_TRUE(overlay->activeSelf());
  hand_->Tap(overlay->Find("Click"));
  hand_->Wait(0.2);
  hand_->Tap(overlay->Find("Click"));
  hand_->Wait(0.2);
  int on = 0;
  for (auto& c : board->allEmojiCard) on += c->btnBody->IsInteractable();
  EXPECT_EQ(on, 1);  // only the first target during step 3
  EXPECT_FALSE(Bar().btnReturn->IsInteractable());
  const auto first = CardsShowing(Read().targets.at(0));
  ASSERT_EQ(first.size(), 1u);
  TapAt(first[0]);
  hand_->Wait(0.2);
  EXPECT_EQ(engine::SettingsStore::Current().GetInt("NoobGuide_Emoji", -1), 1);
  int answering = 0;
  for (auto& c : board->allEmojiCard) answering += c->btnBody->IsInteractable();
  EXPECT_EQ(answering, 8);
  EXPECT_TRUE(Bar().btnReturn->IsInteractable());
  EXPECT_TRUE(Bar().btnProp->IsInteractable());
  EXPECT_FALSE(MaskUp());
  // The rest of the level plays as any other: a wrong tap counts, the second target wins.
  TapAt(ADistractor());
  hand_->Wait(2.0);  // the reshuffle is over
  EXPECT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 2);
  const auto second = CardsShowing(Read().targets.at(1));
  ASSERT_EQ(second.size(), 1u);
  TapAt(second[0]);
  hand_->Wait(1.0);
  EXPECT_TRUE(Hall().winPanel->gameObject()->activeSelf());
}

TEST_F(EmojiScenario, ATableCopyWithABadRowIsRefusedAndTheShippedLevelPlays) {
  // Zero columns and more targets than cards: the check refuses the copy, so the game never sizes
  // cards by zero columns or draws targets it cannot place.
  localTable_ = json{{"1", json::parse(R"({"LevelID": 1, "RowCount": 3, "ColumnCount": 0, "AllowErrorCount": 3,
    "TargetCount": 1, "TargetImageCount": 4, "TargetImage": [11, 16, 3, 4], "DisturbanceImage": 7, "SkinStyleID": 1})")}};
  Launch(2, true);
  ASSERT_NO_FATAL_FAILURE(Enter(2));
  EXPECT_EQ(Mgr::GameMgr::Ins->curLevelParam.ColumnCount, 3);
  EXPECT_EQ(Board()->allEmojiCard.size(), 9u);
  EXPECT_EQ(Read().targets.size(), 1u);
}

TEST_F(EmojiScenario, WrongTapsReshuffleOnceThenLoseAndShowTheFailPanel) {
  Launch(3, true);  // stage 3 plays Emoji level 2: 4 x 3 cards, three wrong taps allowed
  ASSERT_NO_FATAL_FAILURE(Enter(3));
  ASSERT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 3);
  const std::vector<engine::Vec3> before = CardPlaces();

  TapAt(ADistractor());
  hand_->Frame();
  EXPECT_TRUE(MaskUp());
  hand_->Wait(0.15);
  EXPECT_EQ(Vibrations(), (std::vector<int>{70, 70})) << "the error vibration";
  EXPECT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 2);
  engine::GameObject* cross = Board()->gameObject()->parent()->Find("WrongMark");
  ASSERT_NE(cross, nullptr);
  EXPECT_TRUE(cross->activeSelf());
  hand_->Wait(0.15);
  EXPECT_TRUE(MaskUp());
  EXPECT_TRUE(cross->activeSelf());
  hand_->Wait(0.25);  // 0.55 s: the cross went back to the pool
  EXPECT_FALSE(cross->activeSelf());
  EXPECT_TRUE(Panel()->CardPos.empty());
  hand_->Wait(0.35);  // 0.9 s: the cards are meeting in the middle
  EXPECT_EQ(Panel()->CardPos.size(), before.size());
  Shot("emoji_reshuffle.png");
  EXPECT_TRUE(MaskUp());
  hand_->Wait(0.35);  // 1.25 s: input is back, the cards fly out
  EXPECT_FALSE(MaskUp());
  hand_->Wait(0.7);
  // The same places, dealt to the cards in another order, and kept (no layout puts them back).
  std::vector<engine::Vec3> after = CardPlaces();
  EXPECT_NE(after, before);
  const auto a = Rounded(after), b = Rounded(before);
  using Places = std::multiset<std::pair<long, long>>;
  EXPECT_EQ(Places(a.begin(), a.end()), Places(b.begin(), b.end()));
  hand_->Wait(1.0);
  EXPECT_EQ(Rounded(CardPlaces()), Rounded(after));
  Shot("emoji_after_reshuffle.png");

  // A later wrong tap: no reshuffle, and the blocker goes once its feedback is over.
  TapAt(ADistractor());
  hand_->Frame();
  EXPECT_TRUE(MaskUp());
  hand_->Wait(1.05);
  EXPECT_FALSE(MaskUp());
  EXPECT_EQ(Rounded(CardPlaces()), Rounded(after));
  TapAt(ADistractor());
  hand_->Wait(1.05);
  EXPECT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 0);
  EXPECT_FALSE(Hall().failPanel->gameObject()->activeSelf());
  // The fourth wrong tap loses: the fail panel opens half a second after the stop.
  TapAt(ADistractor());
  hand_->Wait(0.45);
  EXPECT_FALSE(Hall().failPanel->gameObject()->activeSelf());
  hand_->Wait(0.6);
  EXPECT_TRUE(Hall().failPanel->gameObject()->activeSelf());
  EXPECT_FALSE(Hall().winPanel->gameObject()->activeSelf());
  EXPECT_TRUE(Events("level_finish").empty());
  Shot("emoji_fail.png");
}

TEST_F(EmojiScenario, AFoundCardsTickTravelsWithItThroughTheReshuffle) {
  Launch(5, true);
  ASSERT_NO_FATAL_FAILURE(Enter(5));
  const Seen seen = Read();
  const auto place = CardsShowing(seen.targets.at(0));
  ASSERT_EQ(place.size(), 1u);
  TapAt(place[0]);
  hand_->Wait(1.1);
  EmojiCard* found = nullptr;
  for (auto& c : Board()->allEmojiCard)
    if (c->found()) found = c.get();
  ASSERT_NE(found, nullptr);
  engine::GameObject* tick = found->gameObject()->Find("RightMark");
  ASSERT_NE(tick, nullptr);
  TapAt(ADistractor());
  hand_->Wait(2.0);
  const engine::Vec3 t = tick->transform().position(), c = found->gameObject()->transform().position();
  EXPECT_NEAR(t.x, c.x, 0.5);
  EXPECT_NEAR(t.y, c.y, 0.5);
  EXPECT_TRUE(tick->activeInHierarchy());
}

TEST_F(EmojiScenario, ThePropPointsAtEveryTargetLeftUntilTheNextTouch) {
  Launch(5, true);
  ASSERT_NO_FATAL_FAILURE(Enter(5));
  hand_->Tap(Bar().btnProp->gameObject());
  hand_->Wait(0.2);
  EXPECT_FALSE(Bar().btnProp->gameObject()->activeSelf());
  EmojiMgr* board = Board();
  ASSERT_EQ(board->fingers().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EmojiCard* target = nullptr;
    for (auto& c : board->allEmojiCard)
      if (c->emojiId() == board->targetIds()[i]) target = c.get();
    ASSERT_NE(target, nullptr);
    engine::GameObject* finger = board->fingers()[i].get();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->parent(), board->gameObject()->parent());
    const engine::Vec3 f = finger->transform().position(), c = target->gameObject()->transform().position();
    EXPECT_NEAR(f.x - c.x, 100, 0.5);
    EXPECT_NEAR(f.y - c.y, -250, 0.5);
  }
  ASSERT_EQ(Events("useprop").size(), 1u);
  EXPECT_EQ(Events("useprop")[0]["game"], "Emoji");
  Shot("emoji_prop.png");
  hand_->TapAt({540, 1800});  // anywhere
  hand_->Wait(0.1);
  for (auto& f : board->fingers()) EXPECT_EQ(f.get(), nullptr);
}

TEST_F(EmojiScenario, TheLastTargetBlocksAWrongTapBeforeTheWin) {
  Launch(2, true);  // level 1, no guide: one target
  ASSERT_NO_FATAL_FAILURE(Enter(2));
  const Seen seen = Read();
  const auto target = CardsShowing(seen.targets.at(0));
  ASSERT_EQ(target.size(), 1u);
  const engine::Vec2 wrong = ADistractor();
  engine::LogCapture log;
  TapAt(target[0]);
  hand_->Frame();
  EXPECT_TRUE(MaskUp());
  TapAt(wrong);  // lands on the mask
  hand_->Wait(1.2);
  EXPECT_TRUE(Hall().winPanel->gameObject()->activeSelf());
  EXPECT_FALSE(Hall().failPanel->gameObject()->activeSelf());
  EXPECT_EQ(log.Count("关卡已结束,忽略重复的结束事件"), 0);
}

TEST_F(EmojiScenario, WithNoErrorAllowedTheFirstWrongTapLosesWhileTheCardsReshuffle) {
  Launch(15, true);  // stage 15 plays Emoji level 11: no wrong tap allowed
  ASSERT_NO_FATAL_FAILURE(Enter(15));
  ASSERT_EQ(Mgr::GameMgr::Ins->curLevelParam.AllowErrorCount, 0);
  engine::LogCapture log;
  TapAt(ADistractor());
  hand_->Wait(0.45);
  EXPECT_FALSE(Hall().failPanel->gameObject()->activeSelf());
  hand_->Wait(0.6);  // the stop at 0.5 s, the panel half a second later
  EXPECT_TRUE(Hall().failPanel->gameObject()->activeSelf());
  hand_->Wait(1.0);  // the reshuffle ends behind the panel and lifts nothing it should not
  EXPECT_FALSE(MaskUp());
  EXPECT_TRUE(Hall().failPanel->gameObject()->activeSelf());
  EXPECT_FALSE(Hall().winPanel->gameObject()->activeSelf());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_EQ(log.Count("关卡已结束,忽略重复的结束事件"), 0);
}

TEST_F(EmojiScenario, LeavingInTheHalfSecondBeforeTheWinFreesTheLobby) {
  Launch(2, true);
  ASSERT_NO_FATAL_FAILURE(Enter(2));
  const auto target = CardsShowing(Read().targets.at(0));
  ASSERT_EQ(target.size(), 1u);
  TapAt(target[0]);
  hand_->Wait(0.2);
  ASSERT_TRUE(MaskUp());
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameExit);
  hand_->Wait(1.5);
  EXPECT_NE(game_->world().activeScene(), "Emoji");
  EXPECT_FALSE(MaskUp());
}

TEST_F(EmojiScenario, RestartAndReturnDuringTheReshuffleLeaveNothingRunning) {
  Launch(5, true);
  ASSERT_NO_FATAL_FAILURE(Enter(5));
  engine::LogCapture log;
  TapAt(ADistractor());
  hand_->Wait(0.8);  // the cards are gathering, input is blocked
  ASSERT_TRUE(MaskUp());
  // The blocker covers the bar too, so only the framework can switch scenes now; nothing of the
  // old play may outlive the switch.
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameRestart);
  hand_->Wait(1.0);
  ASSERT_NE(Board(), nullptr);
  EXPECT_EQ(Board()->allEmojiCard.size(), 16u);
  EXPECT_TRUE(Panel()->CardPos.empty());
  EXPECT_FALSE(MaskUp());
  EXPECT_EQ(Mgr::GameMgr::Ins->residueErrorCount(), 3);
  EXPECT_EQ(Events("level_reset").size(), 1u);

  // Leaving with the blocker up (mid-reshuffle) must not leave the lobby blocked.
  TapAt(ADistractor());
  hand_->Wait(0.7);
  ASSERT_TRUE(MaskUp());
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameExit);
  hand_->Wait(1.5);
  EXPECT_EQ(Board(), nullptr);
  EXPECT_NE(game_->world().activeScene(), "Emoji");
  EXPECT_FALSE(MaskUp());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace
