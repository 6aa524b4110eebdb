// Scenarios of opening a stage: the key's flight, the lock, the list's growth and scroll, the cover's
// fade, with their timings and the touch mask, started by a tap or by itself on returning.
#include "scenario/lobby_fixture.h"

#include <cmath>

#include "lobby/Card/ForeShowCard.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

using Core::GameResult;
using Hall::Scripts::StageCardLockSkin;
using Hall::Scripts::Model::HallModel;

constexpr double kTolerance = 2.0 / 60;

class StageOneWon : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, {{"ShiGuan", "FanPai"}});
  }
  float LockOpening() { return Card(2)->stageCardLockSkin->lockAnimation->GetAnimationLength("animation2"); }
};

TEST_F(StageOneWon, TheUnlockRunsItsStepsOneAfterTheOtherUnderTheMask) {
  auto* card = Card(1);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->btnUnlock->interactable());
  EXPECT_TRUE(Shown(card->keyAnimation->gameObject()));
  EXPECT_FALSE(Shown(card->imgKey.get()));
  EXPECT_EQ(card->keyAnimation->animationName(), "animation2");
  auto* cover = Card(2)->stageCardLockSkin.get();
  auto* lock = cover->lockAnimation.get();
  auto* key = card->keyAnimation->gameObject();
  const float opening = LockOpening();

  RecordLobbyEvents();
  Tap(card->btnUnlock->gameObject());
  const auto fly = FirstStamp("OnKeyFlyStart");
  ASSERT_TRUE(fly);
  const double t0 = fly->time;
  EXPECT_TRUE(MaskShown());
  // The key left its card for the list's content, drawn above every card.
  EXPECT_EQ(key->parent(), card->gameObject()->parent());
  EXPECT_EQ(key->GetSiblingIndex(), key->parent()->childCount() - 1);

  // Flight: 0.8 s, then the stage is finished in memory and the lock opens once.
  Advance(StageCardLockSkin::kKeyFlyDuration - kTolerance - (Now() - t0));
  EXPECT_FALSE(card->CurItemModel.Value()->isFinish);
  EXPECT_EQ(lock->animationName(), "animation1");
  EXPECT_EQ(TopHitAt(GameCardOf(1, "ShiGuan")->btnBody->gameObject()), "Main/RayMaskPanel");
  Advance(2 * kTolerance);
  EXPECT_TRUE(card->CurItemModel.Value()->isFinish);
  EXPECT_FALSE(Shown(card->btnUnlock->gameObject()));
  EXPECT_EQ(card->imgBG->sprite(), card->bgFinished);
  EXPECT_EQ(key->parent(), card->btnUnlock->gameObject());
  EXPECT_EQ(key->transform().localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_FALSE(key->activeSelf());
  EXPECT_EQ(lock->animationName(), "animation2");
  EXPECT_FALSE(lock->state().GetCurrent(0)->loop());
  EXPECT_FLOAT_EQ(lock->color().a, 1.f);

  // The lock's opening, then its 0.2 s fade, then the list's part.
  Advance(t0 + StageCardLockSkin::kKeyFlyDuration + opening + 0.1 - Now());
  EXPECT_GT(lock->color().a, 0.f);
  EXPECT_LT(lock->color().a, 1.f);
  EXPECT_FALSE(FirstStamp("OnOSAScrollStart"));
  Advance(0.1 + kTolerance);
  const auto scrollStart = FirstStamp("OnOSAScrollStart");
  ASSERT_TRUE(scrollStart);
  EXPECT_EQ(scrollStart->payload, "2");
  EXPECT_NEAR(scrollStart->time - t0, StageCardLockSkin::kKeyFlyDuration + opening + StageCardLockSkin::kLockFadeDuration,
              kTolerance);
  // Stage 2 is open and stored; the teaser of stage 3 heads the list.
  EXPECT_EQ(RecordOrder(), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(Adapter().FindItem(2)->isUnlock);
  EXPECT_EQ(nlohmann::json::parse(store().GetString("AllStageProgressData")),
            nlohmann::json::parse(R"([{"StageID":1,"isFinish":true,"finishedGame":["ShiGuan","FanPai"]},
                                      {"StageID":2,"isFinish":false,"finishedGame":[]}])"));
  EXPECT_EQ(UserProps("user_unlock"), (std::vector<nlohmann::json>{2}));
  EXPECT_TRUE(List().IsSmoothScrolling());
  EXPECT_FALSE(FirstStamp("OnScrollDone"));

  // 0.5 s of scrolling, then the teaser icons fly while the cover fades for 0.5 s.
  Advance(0.5 + kTolerance);
  const auto scrollDone = FirstStamp("OnScrollDone");
  ASSERT_TRUE(scrollDone);
  EXPECT_EQ(scrollDone->payload, "2");
  EXPECT_NEAR(scrollDone->time - scrollStart->time, 0.5, kTolerance);
  EXPECT_TRUE(MaskShown());
  ASSERT_EQ(cover->allCard.size(), 3u);
  EXPECT_TRUE(cover->fading());
  Advance(0.25);
  EXPECT_TRUE(MaskShown());
  EXPECT_GT(cover->canvasGroup->alpha(), 0.f);
  EXPECT_LT(cover->canvasGroup->alpha(), 1.f);
  Advance(0.25 + kTolerance);
  EXPECT_FALSE(MaskShown());
  const auto moveDone = FirstStamp("OnForeShowCardMoveDone");
  ASSERT_TRUE(moveDone);
  EXPECT_NEAR(moveDone->time - scrollDone->time, 0.5, kTolerance);
  ExpectMaskReleasedOnce();
  EXPECT_FALSE(Shown(cover->gameObject()));
  EXPECT_TRUE(cover->allCard.empty());
  EXPECT_FLOAT_EQ(cover->canvasGroup->alpha(), 1.f);
  // The new teaser card glows; the opened stage shows its games.
  ASSERT_NE(Card(3), nullptr);
  EXPECT_TRUE(Shown(Card(3)->stageCardUnLockSkin.get()));
  EXPECT_FALSE(Shown(Card(2)->stageCardUnLockSkin.get()));
  EXPECT_FALSE(Shown(Card(2)->stageCardLockSkin->gameObject()));
  EXPECT_EQ(TopHitAt(GameCardOf(2, "Emoji")->btnBody->gameObject()), GameCardOf(2, "Emoji")->btnBody->gameObject()->Path());
}

// The first unlock inserts the next locked card while the list is still shorter than the screen:
// stage 1's card must not jump by the new card's height, only glide with the list's scroll.
TEST_F(StageOneWon, TheFirstUnlockMovesTheListSmoothly) {
  auto* card = Card(1);
  ASSERT_NE(card, nullptr);
  auto topOf = [this](int stage) {
    auto* c = Card(stage);
    return c ? engine::UISystem::ScreenBounds(*c->gameObject()).y : -1.f;
  };
  const float cardHeight = List().GetItemHeight(0);
  Tap(card->btnUnlock->gameObject());
  float last = topOf(1), biggest = 0;
  for (int i = 0; i < 4 * 60; ++i) {
    Frames(1);
    const float now = topOf(1);
    ASSERT_GE(now, 0) << "stage 1's card left the list at frame " << i;
    biggest = std::max(biggest, std::abs(now - last));
    last = now;
  }
  EXPECT_FALSE(MaskShown());
  EXPECT_LT(biggest, cardHeight / 6) << "one frame moved the list by " << biggest << " px";
}

// The lock's line is about finishing the stage before; it fades as the lock opens, so the game
// names under the fading cover are never written over.
TEST_F(StageOneWon, TheLockTipFadesAsTheLockOpens) {
  auto* cover = Card(2)->stageCardLockSkin.get();
  ASSERT_EQ(cover->txtLockTip->text(), StageCardLockSkin::kLockTip);
  EXPECT_FLOAT_EQ(cover->txtLockTip->color().a, 1.f);
  Tap(Card(1)->btnUnlock->gameObject());
  Advance(StageCardLockSkin::kLockFadeDuration + kTolerance);
  EXPECT_FLOAT_EQ(cover->txtLockTip->color().a, 0.f);
  EXPECT_GT(cover->canvasGroup->alpha(), 0.99f);  // the cover itself has not begun to fade
}

TEST_F(StageOneWon, TeaserIconsFlyOntoTheirGameCards) {
  Tap(Card(1)->btnUnlock->gameObject());
  auto* cover = Card(2)->stageCardLockSkin.get();
  // Up to the scroll's end.
  Advance(StageCardLockSkin::kKeyFlyDuration + LockOpening() + StageCardLockSkin::kLockFadeDuration + 0.5 + kTolerance);
  ASSERT_EQ(cover->allCard.size(), 3u);
  std::vector<engine::Ref<engine::GameObject>> icons;
  for (auto& c : cover->allCard) icons.emplace_back(c->gameObject());
  auto distance = [&](size_t i) {
    const auto target = Card(2)->allGameCard[i]->transform().position();
    const auto at = icons[i]->transform().position();
    return std::hypot(at.x - target.x, at.y - target.y);
  };
  for (size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i]->parent(), cover->gameObject());  // out of the icon row
    EXPECT_GT(distance(i), 20.0) << i;
  }
  Advance(0.5 - 3.0 / 60);
  for (size_t i = 0; i < icons.size(); ++i) {
    ASSERT_TRUE(icons[i]) << i;
    EXPECT_LT(distance(i), 2.0) << i;
  }
  // The cover's fade ends: the icons go with it.
  Advance(4.0 / 60);
  for (auto& icon : icons) EXPECT_FALSE(icon);
}

TEST_F(LobbyFixture, ATeaserIconOfAnotherStageDoesNotMove) {
  auto* cover = Card(2)->stageCardLockSkin.get();
  ASSERT_FALSE(cover->allCard.empty());
  auto* icon = cover->allCard[0]->gameObject();
  auto* row = icon->parent();
  const auto before = icon->transform().position();
  Core::ZefGL::UI().Notify(Core::EHall::OnScrollDone, Core::Payload::Of(7));
  Advance(0.6);
  EXPECT_EQ(icon->parent(), row);
  EXPECT_EQ(icon->transform().position(), before);
  EXPECT_FALSE(cover->fading());
}

class StageOneHalfWon : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, {{"ShiGuan"}});
  }
};

TEST_F(StageOneHalfWon, WinningTheLastGameUnlocksByItselfOnReturn) {
  EXPECT_FALSE(Card(1)->btnUnlock->interactable());
  EnterLevel(1, "FanPai");
  Stop(GameResult::Win);
  Advance(2.5);
  // While the lobby is hidden the card already shows the full bar and the ready key.
  EXPECT_FLOAT_EQ(Card(1)->imgFinishProgress->fillAmount(), 1.f);
  EXPECT_TRUE(Card(1)->btnUnlock->interactable());
  RecordLobbyEvents();
  Tap(Ui().winPanel->ReturnHall->gameObject());
  Frames(2);
  const auto open = FirstStamp("OnHallPanelOpen");
  ASSERT_TRUE(open);
  EXPECT_TRUE(MaskShown());
  EXPECT_FALSE(FirstStamp("OnKeyFlyStart"));
  Advance(0.5 + kTolerance);
  const auto fly = FirstStamp("OnKeyFlyStart");
  ASSERT_TRUE(fly);
  EXPECT_NEAR(fly->time - open->time, Hall::Scripts::StageCard::kAutoUnlockDelay, kTolerance);
  EXPECT_TRUE(MaskShown());
  Advance(4.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(RecordOrder(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(UserProps("user_unlock"), (std::vector<nlohmann::json>{2}));
  // Returning again starts nothing: the stage is finished.
  stamps.clear();
  EnterLevel(2, "Emoji");
  Tap(Ui().btnPanel->btnReturn->gameObject());
  Frames(2);
  Advance(1.0);
  EXPECT_FALSE(FirstStamp("OnKeyFlyStart"));
  EXPECT_EQ(UserProps("user_unlock").size(), 1u);
}

class StageTwoOpen : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, {{"ShiGuan", "FanPai"}, {}});
  }
};

TEST_F(StageTwoOpen, TaskCountWinsOfferTheUnlockButOnlyAllWinsStartItByThemselves) {
  // Stage 2: three games, TaskCount 2.
  for (const char* game : {"Emoji", "ShiGuan"}) {
    EnterLevel(2, game);
    WinAndReturn();
  }
  auto* card = Card(2);
  EXPECT_FLOAT_EQ(card->imgFinishProgress->fillAmount(), 1.f);
  EXPECT_TRUE(card->btnUnlock->interactable());
  EXPECT_EQ(card->keyAnimation->animationName(), "animation2");
  Advance(1.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(RecordOrder(), (std::vector<int>{3, 2, 1}));
  // The third game completes the stage: this return opens stage 3 by itself.
  EnterLevel(2, "Labyrinth");
  WinAndReturn();
  EXPECT_TRUE(MaskShown());
  Advance(4.5);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(RecordOrder(), (std::vector<int>{4, 3, 2, 1}));
}

// The content's last stage is the teaser; the stage before it never offers to open it.
class BeforeTheTeaser : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    std::vector<std::vector<std::string>> won;
    for (const auto& [id, content] : Content()) {
      if (id >= static_cast<int>(Content().size())) break;
      won.push_back(content.AllTrain);
    }
    SeedProgress(s, won);
  }
  static const std::map<int, Hall::Scripts::Model::StageContentParamData>& Content() {
    static std::map<int, Hall::Scripts::Model::StageContentParamData> content = [] {
      HallModel m;
      return m.GetAllStageContent();
    }();
    return content;
  }
};

TEST_F(BeforeTheTeaser, TheLastOpenableStageNeverOffersAnUnlock) {
  const int n = static_cast<int>(Content().size());
  ASSERT_GE(n, 2);
  EXPECT_EQ(RecordOrder().front(), n);
  auto* last = Card(n - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->imgFinishProgress->fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(last->CurStageProgress.Value(), static_cast<float>(Content().at(n - 1).AllTrain.size()) /
                                                             static_cast<float>(Content().at(n - 1).TaskCount));
  EXPECT_FALSE(last->btnUnlock->interactable());
  EXPECT_FALSE(Shown(last->keyAnimation->gameObject()));
  // Every game won and the lobby reopened: nothing starts.
  RecordLobbyEvents();
  Ui().OpenHallPanel();
  Advance(1.0);
  EXPECT_FALSE(FirstStamp("mask"));
  EXPECT_FALSE(FirstStamp("OnKeyFlyStart"));
  EXPECT_EQ(Card(n)->stageCardLockSkin->txtTitle->text(), "敬请期待");
}

TEST_F(BeforeTheTeaser, LockedCoversTellWhyTheyAreLocked) {
  const int n = static_cast<int>(Content().size());
  // The teaser never opens: its cover does not ask for the stage before it.
  EXPECT_EQ(Card(n)->stageCardLockSkin->txtLockTip->text(), StageCardLockSkin::kTeaserTip);
  Tap(Card(n)->stageCardLockSkin->gameObject());
  Frames(1);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"敬请期待"}));
  EXPECT_TRUE(EffectPlaying("Btn"));
}

TEST_F(LobbyFixture, AnyOtherLockedCoverSaysThePreviousStageIsNotDone) {
  EXPECT_EQ(Card(2)->stageCardLockSkin->txtLockTip->text(), StageCardLockSkin::kLockTip);
  Tap(Card(2)->stageCardLockSkin->gameObject());
  Frames(1);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"上一阶段还未完成"}));
  // The cover covers its card: the game cards under it take no tap.
  Tap(Card(2)->allGameCard[0]->btnBody->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Hall");
}

class NextToTheTeaser : public BeforeTheTeaser {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    std::vector<std::vector<std::string>> won;
    const int n = static_cast<int>(Content().size());
    for (int id = 1; id <= n - 2; ++id) won.push_back(Content().at(id).AllTrain);
    SeedProgress(s, won);
  }
};

TEST_F(NextToTheTeaser, OpeningTheLastOpenableStageInsertsTheTeaser) {
  const int n = static_cast<int>(Content().size());
  auto* card = Card(n - 2);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->btnUnlock->interactable());
  Tap(card->btnUnlock->gameObject());
  Advance(4.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(RecordOrder().front(), n);
  ASSERT_NE(Card(n), nullptr);
  EXPECT_EQ(Card(n)->stageCardLockSkin->txtTitle->text(), "敬请期待");
  EXPECT_FALSE(Card(n - 1)->btnUnlock->interactable());
}

// Stages 1..3 open and stage 3 complete: the list holds locked 4, 3, 2, 1.
class StageThreeWon : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    SeedProgress(s, {{"ShiGuan", "FanPai"}, {"Emoji", "ShiGuan"}, {"Puzzle", "Emoji", "FanPai"}});
  }
  // Stage 3's unlock button in view while stage 4's card has scrolled out at the top.
  void ScrollStageFourOut() {
    const float out = List().GetItemStart(0) + List().GetItemHeight(0) + 10;
    List().SetScrollOffset(out);
    Frames(1);
    ASSERT_EQ(Card(4), nullptr);
    ASSERT_NE(Card(3), nullptr);
    ASSERT_EQ(TopHitAt(Card(3)->btnUnlock->gameObject()), Card(3)->btnUnlock->gameObject()->Path());
  }
};

// The mask stops taps, not the list's glide: a flick just before the tap carries the next stage's
// cover out of view while its lock is still opening. The unlock must still finish.
TEST_F(StageThreeWon, AGlideThatRecyclesTheCoverDuringTheKeyFlightStillFinishesTheUnlock) {
  ASSERT_NE(Card(4), nullptr);
  List().SetScrollOffset(List().GetItemStart(1) - 300);  // card 4 only partly in view
  Frames(1);
  ASSERT_NE(Card(4), nullptr);
  List().SetVelocity(1500);
  Tap(Card(3)->btnUnlock->gameObject());
  EXPECT_TRUE(MaskShown());
  Advance(8.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(List().GetItemsCount(), 5);  // the locked card of stage 5 came in
  auto stored = nlohmann::json::parse(store().GetString("AllStageProgressData"));
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored[2]["isFinish"].get<bool>());
}

TEST_F(StageThreeWon, TheUnlockCompletesWhenTheNextStagesCoverIsNotBound) {
  ScrollStageFourOut();
  RecordLobbyEvents();
  Tap(Card(3)->btnUnlock->gameObject());
  EXPECT_TRUE(MaskShown());
  // Whenever stage 4's card comes into view it is open already: it never shows a cover.
  bool coverSeen = false;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    if (auto* c = Card(4)) coverSeen = coverSeen || Shown(c->stageCardLockSkin->gameObject());
  }
  EXPECT_FALSE(coverSeen);
  EXPECT_FALSE(MaskShown());
  ExpectMaskReleasedOnce();
  EXPECT_EQ(RecordOrder(), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(nlohmann::json::parse(store().GetString("AllStageProgressData")).size(), 4u);
  EXPECT_TRUE(Card(3)->CurItemModel.Value()->isFinish);
  ASSERT_TRUE(FirstStamp("OnScrollDone"));
  ASSERT_TRUE(FirstStamp("OnForeShowCardMoveDone"));
  ASSERT_NE(Card(5), nullptr);
  EXPECT_TRUE(Shown(Card(5)->stageCardUnLockSkin.get()));
  // The lobby takes taps again.
  EnterLevel(4, "Labyrinth");
}

TEST_F(StageThreeWon, ARefusedScrollStillFinishesTheUnlock) {
  Tap(Card(3)->btnUnlock->gameObject());
  Advance(0.3);
  // Another smooth scroll is under way when the list's part begins, so the list's own is refused.
  ASSERT_TRUE(List().SmoothScrollTo(3, 30.f));
  Advance(5.0);
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(RecordOrder(), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(nlohmann::json::parse(store().GetString("AllStageProgressData")).size(), 4u);
}

TEST_F(StageThreeWon, RecycledHoldersDropTheGlowOfAnEarlierUnlock) {
  Tap(Card(3)->btnUnlock->gameObject());
  Advance(4.0);
  ASSERT_FALSE(MaskShown());
  ASSERT_NE(Card(5), nullptr);
  ASSERT_TRUE(Shown(Card(5)->stageCardUnLockSkin.get()));
  // To the list's end and back: every holder is bound anew.
  List().SetScrollOffset(List().maxScrollOffset());
  Frames(1);
  for (const auto& h : List().visibleHolders()) {
    auto* card = static_cast<Hall::Scripts::MyListItemViewsHolder&>(*h).stageCard;
    EXPECT_FALSE(Shown(card->stageCardUnLockSkin.get())) << "stage " << card->StageID();
  }
  List().SetScrollOffset(0);
  Frames(1);
  for (const auto& h : List().visibleHolders()) {
    auto* card = static_cast<Hall::Scripts::MyListItemViewsHolder&>(*h).stageCard;
    EXPECT_FALSE(Shown(card->stageCardUnLockSkin.get())) << "stage " << card->StageID();
  }
}

}  // namespace
}  // namespace lobby_test
