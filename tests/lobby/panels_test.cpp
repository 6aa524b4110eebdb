// The lobby's shared panels: the touch mask, the toasts, the settings, the fail panel's fade and the
// button bar's close step.
#include "scenario/lobby_fixture.h"

#include "core/AudioMgr.h"
#include "core/GameSettingMgr.h"
#include "core/ObjectPool.h"
#include "core/Util.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/Panel/TipsPanel.h"

namespace lobby_test {
namespace {

// Switches the mask through the same notification the game uses, so the tests also cover the path
// from the message to the panel.
void Mask(bool on) { Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(on)); }

// Two requests to show are undone by a single request to hide. Callers therefore cannot nest the
// mask: the first one to finish removes it for all.
TEST_F(LobbyFixture, TheMaskIsOneStateNotACounter) {
  Mask(true);
  Mask(true);
  EXPECT_TRUE(MaskShown());
  Mask(false);
  EXPECT_FALSE(MaskShown());
}

TEST_F(LobbyFixture, TheMaskSwallowsEveryTap) {
  Mask(true);
  auto* game = GameCardOf(1, "ShiGuan")->btnBody->gameObject();
  EXPECT_EQ(TopHitAt(game), "Main/RayMaskPanel");
  // Both taps aim at controls that would normally act, one entering a level and one opening the
  // settings. The scene and the settings panel show that neither got through.
  Tap(game);
  Tap(Ui().hallPanel->btnSet->gameObject());
  Frames(2);
  EXPECT_EQ(world().activeScene(), "Hall");
  EXPECT_FALSE(Shown(Ui().setPanel->gameObject()));
  // Above panels opened after it, too.
  Ui().setPanel->OnOpen();
  // The mask is requested again once the settings are open, and the hit on their close button must
  // then land on the mask.
  Mask(true);
  EXPECT_EQ(TopHitAt(Find("Main/SetPanel/window/btnClose")), "Main/RayMaskPanel");
}

TEST_F(LobbyFixture, AToastRisesFromHalfToAQuarterOfTheScreenInTwoSecondsThenReturnsToThePool) {
  Ui().TipsPanelOpen("上一阶段还未完成");
  auto* panel = Find("Main/TipsPanel");
  engine::GameObject* toast = nullptr;
  // The panel also holds the template the toasts are made from. It is skipped, so that the object
  // found is the toast on display.
  for (auto& c : panel->children())
    if (c->activeSelf() && c.get() != Ui().tipspanel->TipsPanelObj.get()) toast = c.get();
  ASSERT_NE(toast, nullptr);
  // The positions are negative offsets on a screen 1920 high: -960 is half of it and -480 a
  // quarter.
  EXPECT_FLOAT_EQ(toast->transform().localPosition().y, -960.f);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"上一阶段还未完成"}));
  Advance(1.0);
  EXPECT_GT(toast->transform().localPosition().y, -960.f);
  EXPECT_LT(toast->transform().localPosition().y, -480.f);
  // One frame of 1/60 s more than the two seconds, so that the last step of the movement is
  // certainly done and the toast has been put away.
  Advance(1.0 + 1.0 / 60);
  EXPECT_FLOAT_EQ(toast->transform().localPosition().y, -480.f);
  EXPECT_FALSE(toast->activeSelf());
  EXPECT_TRUE(ShownToasts().empty());
  // The pooled toast serves the next tip; two tips at once are two toasts.
  Core::Util::ShowTips("一");
  Core::Util::ShowTips("二");
  // The first tip takes the toast that has just finished, back at its starting height. The second
  // finds none free and gets a new one.
  EXPECT_TRUE(toast->activeSelf());
  EXPECT_FLOAT_EQ(toast->transform().localPosition().y, -960.f);
  EXPECT_EQ(ShownToasts().size(), 2u);
  // The count includes toasts in use: both are on display at this moment.
  EXPECT_EQ(Core::ObjectPool::Ins().Count("TipsPanelObj"), 2u);
}

// A tip longer than the toast used to run past its rounded ends: the toast now grows to the tip,
// wider first, then a second line, and a pooled toast shrinks back for a short tip.
TEST_F(LobbyFixture, AToastGrowsToItsTipAndTheTextStaysInsideIt) {
  struct Case {
    const char* tip;
    bool wider, twoLines;
  } cases[] = {
      {"上一阶段还未完成", false, false},
      {"没有可以走的步了，点重新开始再来一次", true, false},
      {"没有可以走的步了，点重新开始，或点灯泡加一根空试管，试管一共可以有十根", true, true},
      {"一", false, false},
  };
  // The template's size is the smallest a toast has. The cases are measured against it, not
  // against the toast of the case before.
  const engine::Vec2 base = Ui().tipspanel->TipsPanelObj->transform().sizeDelta();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    Ui().TipsPanelOpen(c.tip);
    // Only the toast just opened matters, and it is taken as the last child of the panel.
    engine::GameObject* toast = Find("Main/TipsPanel")->children().back().get();
    ASSERT_TRUE(toast->activeSelf());
    auto* text = toast->Find("Text")->GetComponent<engine::Text>();
    ASSERT_EQ(text->text(), c.tip);
    const auto box = engine::UISystem::ScreenBounds(*toast);
    const auto inner = engine::UISystem::ScreenBounds(*text->gameObject());
    // Measured at the width the text really has, so a tip that wraps reports the height of all its
    // lines. The half pixel in the checks below absorbs rounding.
    const engine::Vec2 need = text->PreferredSize(inner.w);
    ASSERT_GT(need.x, 0.f) << "no font";
    EXPECT_LE(need.x, inner.w + 0.5f);
    EXPECT_LE(need.y, inner.h + 0.5f);
    EXPECT_GE(inner.x - box.x, Hall::Scripts::TipsPanel::kPadX - 0.5f);  // clear of the rounded ends
    EXPECT_EQ(box.w > base.x + 0.5f, c.wider);
    EXPECT_EQ(box.h > base.y + 0.5f, c.twoLines);
    EXPECT_LE(box.w, Hall::Scripts::TipsPanel::kMaxWidth + 0.5f);
    // Longer than the two seconds a toast lives. The last case, a single character, so follows the
    // largest toast and shows that a pooled one shrinks again.
    Advance(2.1);  // back to the pool for the next case
  }
}

TEST_F(LobbyFixture, SettingsSwitchTheVolumesAndTheVibrationForThisRun) {
  Tap(Ui().hallPanel->btnSet->gameObject());
  ASSERT_TRUE(Shown(Ui().setPanel->gameObject()));
  auto& set = *Ui().setPanel;
  auto& audio = Core::ZefGL::AudioMgr();
  // Each switch: off gives 0 (or no vibration), on gives full volume (or vibration).
  struct Case {
    engine::Toggle* toggle;
    // Reads the setting at the moment of the check. A plain value stored here would be the one
    // from before the taps.
    std::function<float()> value;
  };
  const Case cases[] = {
      {set.toggleBGM.get(), [&] { return audio.BGMVolume(); }},
      {set.toggleEffect.get(), [&] { return audio.EffectVolume(); }},
      {set.toggleVibrator.get(), [] { return Core::ZefGL::GameSettingMgr().IsVibrator() ? 1.f : 0.f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle->gameObject()->name());
    EXPECT_TRUE(c.toggle->isOn());
    Tap(c.toggle->gameObject());
    EXPECT_FALSE(c.toggle->isOn());
    EXPECT_FLOAT_EQ(c.value(), 0.f);
    Tap(c.toggle->gameObject());
    EXPECT_TRUE(c.toggle->isOn());
    EXPECT_FLOAT_EQ(c.value(), 1.f);
  }
  // Leaves one switch off before closing, so that there is a changed volume that could have been
  // stored.
  Tap(set.toggleBGM->gameObject());
  EXPECT_FLOAT_EQ(audio.BGMVolume(), 0.f);
  Tap(set.btnClose->gameObject());
  EXPECT_FALSE(Shown(set.gameObject()));
  EXPECT_FALSE(store().HasKey("BGMVolume"));  // nothing is stored by the panel
}

TEST_F(LobbyFixture, FadeToZeroClearsTextsKeepingTheirColourAndImagesToClearWhite) {
  auto& fail = *Ui().failPanel;
  auto* textGo = Find("Main/FailPanel/window/txtFailTip");
  auto* imageGo = Find("Main/FailPanel/window/btnRestart");
  ASSERT_NE(textGo, nullptr);
  ASSERT_NE(imageGo, nullptr);
  // The list of objects FadeTo0() works on. It holds one text and one image because the two are
  // treated differently.
  fail.obj = {textGo, imageGo};
  const engine::Color before = textGo->GetComponent<engine::Text>()->color();
  fail.FadeTo0();
  const engine::Color after = textGo->GetComponent<engine::Text>()->color();
  // Only the alpha of a text changes, so it can be faded in again in its own colour. An image
  // loses its tint and becomes white with alpha 0.
  EXPECT_EQ(after, engine::Color(before.r, before.g, before.b, 0));
  EXPECT_EQ(imageGo->GetComponent<engine::Image>()->color(), engine::Color(1, 1, 1, 0));
}

TEST_F(LobbyFixture, ClosingTheBarMakesItsButtonsInteractiveAgain) {
  auto& bar = *Ui().btnPanel;
  bar.OnOpen();
  // Blocks all four buttons while the bar stays open. Closing has to undo this, or the bar would
  // come back with buttons that do not react.
  bar.BtnInteractableClose();
  for (auto* b : {bar.btnProp.get(), bar.btnRestart.get(), bar.btnReturn.get(), bar.btnSet.get()})
    EXPECT_FALSE(b->interactable());
  bar.OnClose();
  EXPECT_FALSE(Shown(bar.gameObject()));
  for (auto* b : {bar.btnProp.get(), bar.btnRestart.get(), bar.btnReturn.get(), bar.btnSet.get()})
    EXPECT_TRUE(b->interactable());
}

TEST_F(LobbyFixture, APropTapWithNoGameRunningDoesNothing) {
  auto& bar = *Ui().btnPanel;
  bar.OnOpen();
  // No level was entered, so there is nothing to use a prop on. The button must stay visible and
  // no use may be reported.
  Tap(bar.btnProp->gameObject());
  EXPECT_TRUE(Shown(bar.btnProp->gameObject()));
  EXPECT_TRUE(TrackEvents("useprop").empty());
}

TEST_F(LobbyFixture, TheLobbyPanelTellsTheCardsWhenItOpens) {
  // Recording has to start before the panels are closed, so that the check after closing can show
  // that closing alone sends no event.
  RecordLobbyEvents();
  Ui().CloseAllPanel();
  EXPECT_FALSE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_FALSE(FirstStamp("OnHallPanelOpen"));
  Ui().OpenHallPanel();
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
  EXPECT_TRUE(FirstStamp("OnHallPanelOpen"));
}

}  // namespace
}  // namespace lobby_test
