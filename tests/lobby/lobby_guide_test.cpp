// The first-launch lobby guide: its six views, the highlighted parts of stage 1's card, its end.
#include "scenario/lobby_fixture.h"

#include "core/GuideStep.h"
#include "lobby/Mgr/HallMgr.h"

namespace lobby_test {
namespace {

using Hall::Scripts::GuidePanel;
using Hall::Scripts::Mgr::HallMgr;

class FreshInstall : public LobbyFixture {
 protected:
  void Seed(engine::SettingsStore&) override {}

  GuidePanel* Guide() { return Ui().guidePanel.get(); }
  // The parts of stage 1's card that take part, with their steps.
  std::vector<std::pair<engine::GameObject*, std::vector<int>>> Spots() {
    auto* card = Card(1);
    return {{card->gameObject(), {0, 1}},
            {card->imgFinishProgressBG->gameObject(), {2, 3}},
            {card->body.get(), {4, 5}}};
  }
  // Whether a part is drawn above the guide's cover, judged on a picture of its own: the card's
  // background, the bar itself, the first game's picture.
  bool Highlighted(engine::GameObject* spot) {
    auto* card = Card(1);
    engine::Graphic* g = nullptr;
    if (spot == card->gameObject()) g = card->imgBG.get();
    else if (spot == card->body.get()) g = card->allGameCard[0]->imgBG.get();
    else g = spot->GetComponent<engine::Graphic>();
    return g && g->drawOnTop();
  }
  static int StepCount(engine::GameObject* go) {
    int n = 0;
    for (auto& c : go->components())
      if (dynamic_cast<Core::GuideStep*>(c.get()) && !c->IsDestroying()) ++n;
    return n;
  }
};

TEST_F(FreshInstall, EachTapShowsTheNextViewAndTheSixthEndsTheGuideForGood) {
  ASSERT_TRUE(HallMgr::Ins->IsGuide());
  ASSERT_NE(Guide(), nullptr);
  ASSERT_EQ(Guide()->allGuideView.size(), 6u);
  engine::GameObject* panel = Guide()->gameObject();
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(Shown(panel));
    EXPECT_EQ(Guide()->curStepCount, step);
    for (int v = 0; v < 6; ++v) EXPECT_EQ(Guide()->allGuideView[v]->activeSelf(), v == step) << "view " << v;
    for (auto& [go, steps] : Spots()) {
      const bool mine = std::find(steps.begin(), steps.end(), step) != steps.end();
      EXPECT_EQ(go->GetComponent<Core::GuideStep>()->isActivity(), mine) << go->name();
      // The card's own steps light the whole card, its bar and games included.
      EXPECT_EQ(Highlighted(go), mine || step <= 1) << go->name();
    }
    // The cover takes every tap; the card under it does not.
    EXPECT_EQ(TopHitAt(GameCardOf(1, "ShiGuan")->btnBody->gameObject()), panel->Path());
    Tap(panel);
    Frames(1);
    EXPECT_FALSE(EffectPlaying("Btn"));  // the guide's taps make no click sound
  }
  EXPECT_EQ(store().GetInt("NoobGuide_Hall", -1), 0);
  EXPECT_FALSE(HallMgr::Ins->IsGuide());
  EXPECT_EQ(Ui().guidePanel, nullptr);
  EXPECT_EQ(Find("Main/GuidePanel"), nullptr);
  for (auto& [go, steps] : Spots()) EXPECT_FALSE(Highlighted(go)) << go->name();
  // The lobby takes taps again.
  EnterLevel(1, "ShiGuan");

  // A later launch shows no guide and sets up no steps.
  Relaunch();
  EXPECT_FALSE(HallMgr::Ins->IsGuide());
  ASSERT_NE(Ui().guidePanel, nullptr);
  EXPECT_FALSE(Shown(Ui().guidePanel->gameObject()));
  for (auto& [go, steps] : Spots()) EXPECT_EQ(StepCount(go), 0) << go->name();
  EXPECT_EQ(TopHitAt(Ui().hallPanel->btnSet->gameObject()), "Main/HallPanel/btnSet");
}

TEST_F(FreshInstall, BindingStageOneAgainAddsNoSecondSetOfSteps) {
  Tap(Guide()->gameObject());
  Tap(Guide()->gameObject());
  ASSERT_EQ(Guide()->curStepCount, 2);
  for (int again = 0; again < 3; ++again) {
    List().RefreshVisible();
    Frames(1);
  }
  for (auto& [go, steps] : Spots()) EXPECT_EQ(StepCount(go), 1) << go->name();
  // The guide goes on where it was, with the bar highlighted.
  EXPECT_EQ(Guide()->curStepCount, 2);
  EXPECT_TRUE(Guide()->allGuideView[2]->activeSelf());
  EXPECT_TRUE(Highlighted(Card(1)->imgFinishProgressBG->gameObject()));
  Tap(Guide()->gameObject());
  EXPECT_EQ(Guide()->curStepCount, 3);
  EXPECT_TRUE(Highlighted(Card(1)->imgFinishProgressBG->gameObject()));
  for (int i = 0; i < 3; ++i) Tap(Guide()->gameObject());
  EXPECT_EQ(store().GetInt("NoobGuide_Hall", -1), 0);
}

TEST_F(FreshInstall, ARecycledHolderTakesNoStepsToAnotherStage) {
  auto spots = Spots();
  for (auto& [go, steps] : spots) ASSERT_EQ(StepCount(go), 1) << go->name();
  Card(1)->OnRecycle();
  for (auto& [go, steps] : spots) EXPECT_EQ(StepCount(go), 0) << go->name();
}

TEST_F(FreshInstall, AnyGuidesEndCompletesTheLobbyGuide) {
  Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  EXPECT_EQ(store().GetInt("NoobGuide_Hall", -1), 0);
  Frames(1);
  EXPECT_EQ(Find("Main/GuidePanel"), nullptr);
}

}  // namespace
}  // namespace lobby_test
