// The jigsaw from the lobby: the guided first level and a later figure, played by drags and taps
// computed from the scene tree, on the fixed clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world2d/physics2d.h"
#include "games/jigsaw/Frament.h"
#include "games/jigsaw/GuidePanel.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/PuzzleScene.h"
#include "games/jigsaw/PuzzleView.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/WinPanel.h"
#include "scenario/lobby_fixture.h"

namespace {

using namespace lobby_test;
using PuzzleGame::Scripts::LevelEditMgr;
using PuzzleGame::Scripts::PuzzleView;

std::string ParentNameOf(engine::GameObject* go) { return PuzzleGame::Scripts::ParentName(go); }

class JigsawScenario : public LobbyFixture {
 protected:
  // Overlaps (push-aside, settling, the bar) need the 2D triggers the game runs with.
  void SetUp() override {
    LobbyFixture::SetUp();
    physics_ = std::make_unique<engine::Physics2D>(world());
  }
  void TearDown() override {
    physics_.reset();
    LobbyFixture::TearDown();
  }
  std::unique_ptr<engine::Physics2D> physics_;
  void RegisterGameScenes(engine::World& world) override {
    LobbyFixture::RegisterGameScenes(world);
    PuzzleGame::Scripts::RegisterPuzzleScenes(world);
  }
  bool WithRenderer() const override { return shots_; }
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    s.DeleteKey("NoobGuide_Puzzle");
    // Every stage but the teaser open: the jigsaw's levels 1 to 9 can be played.
    std::vector<std::vector<std::string>> won(14, std::vector<std::string>{"ShiGuan", "Emoji", "FanPai", "Labyrinth"});
    won.push_back({});
    SeedProgress(s, won);
  }

  static engine::Vec2 ScreenOf(engine::GameObject* go) {
    return engine::UISystem::CanvasToScreen(go->transform().position().xy());
  }
  // Press on `from`, move in steps, release on `to` (screen points), a frame for each event.
  void DragScreen(engine::Vec2 from, engine::Vec2 to) {
    uiSystem().QueuePointerDown(from);
    Frames(1);
    for (int k = 1; k <= 6; ++k) {
      float t = k / 6.f;
      uiSystem().QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Frames(1);
    }
    uiSystem().QueuePointerUp(to);
    Frames(2);
  }
  // A fragment by the middle of its area (its rotate control) onto the middle of a slot (its label).
  void DragOnto(engine::GameObject* fragment, engine::GameObject* slot) {
    DragScreen(ScreenOf(fragment->GetChild(0)), ScreenOf(slot->GetChild(0)));
  }
  // The taps of the rotate control that bring `fragment` to the slot's turn (clockwise 45° each).
  static int TapsToTurn(engine::GameObject* fragment, engine::GameObject* slot) {
    float d = fragment->transform().eulerAngles().z - slot->transform().eulerAngles().z;
    int steps = static_cast<int>(std::lround(d / 45.f)) % 8;
    return steps < 0 ? steps + 8 : steps;
  }
  void TapControl(engine::GameObject* fragment) {
    TapScreen(ScreenOf(fragment->GetChild(0)));
    Frames(1);
  }
  static LevelEditMgr& Level() { return *LevelEditMgr::instance; }
  static engine::GameObject* SlotOf(const std::string& name) { return PuzzleGame::Scripts::FindSlot(Level(), name); }
  static engine::GameObject* OnBoard(const std::string& name) {
    for (auto& c : Level().Center->children())
      if (c->name() == name) return c.get();
    return nullptr;
  }
  void Shot(const std::string& name) {
    if (!renderer()) return;
    Frames(1);
    const char* dir = std::getenv("MINDLOFT_SHOTS");
    if (dir) renderer()->SaveScreenshotPNG(std::string(dir) + "/" + name + ".png");
  }
  // Every fragment onto its own slot, each turned right away while it lies on top.
  void SolveByHand(const std::string& shotMidPlay = "") {
    std::vector<std::string> names;
    for (auto& f : Level().Bottom->children()) names.push_back(f->name());
    for (size_t i = 0; i < names.size(); ++i) {
      engine::GameObject* frag = nullptr;
      for (auto& f : Level().Bottom->children())
        if (f->name() == names[i]) frag = f.get();
      ASSERT_NE(frag, nullptr) << names[i] << " left the bar";
      DragOnto(frag, SlotOf(names[i]));
      Advance(0.1);
      ASSERT_EQ(OnBoard(names[i]), frag) << names[i] << " did not land on the board";
      if (i == names.size() / 2 && !shotMidPlay.empty()) Shot(shotMidPlay);
      for (int taps = TapsToTurn(frag, SlotOf(names[i])); taps > 0 && !PuzzleView::instance->won(); --taps)
        TapControl(frag);
      // A square or a parallelogram may complete the figure before its exact turn.
      EXPECT_TRUE(PuzzleView::instance->won() || TapsToTurn(frag, SlotOf(names[i])) == 0) << names[i] << " did not turn";
    }
  }
  bool shots_ = std::getenv("MINDLOFT_SHOTS") != nullptr;
};

TEST_F(JigsawScenario, TheGuidedFirstLevelIsWonFromTheLobby) {
  EnterLevel(3, "Puzzle");
  Frames(3);
  ASSERT_NE(LevelEditMgr::instance, nullptr);
  EXPECT_EQ(Level().levelIndex, 1);
  auto& bar = *Ui().btnPanel;
  EXPECT_FALSE(bar.btnProp->interactable());  // the guide holds the button bar
  auto* guide = Find("Canvas/BattlePanel")->GetComponentInChildren<PuzzleGame::Scripts::GuidePanel>();
  ASSERT_NE(guide, nullptr);
  engine::GameObject* frag = guide->gameObject();
  EXPECT_EQ(ParentNameOf(frag), "GuideLayer");  // lit above the dimmed board
  ASSERT_TRUE(guide->guideRunning());
  EXPECT_TRUE(Shown(guide->guidePanelObj.get()));
  Shot("jigsaw_guide_start");
  // A drop beside the slot sends the fragment back and says to hold it.
  DragScreen(ScreenOf(frag->GetChild(0)), {540, 1300});
  EXPECT_EQ(ParentNameOf(frag), "GuideLayer");
  auto* text = guide->guidePanelObj->Find("Bubble/Text")->GetComponent<engine::Text>();
  EXPECT_EQ(text->text(), "按住可以移动");
  // On the slot: it lands and asks for a turn.
  DragOnto(frag, SlotOf(frag->name()));
  EXPECT_EQ(ParentNameOf(frag), "Center");
  EXPECT_EQ(text->text(), "试着调整位置");
  EXPECT_FALSE(PuzzleView::instance->won());
  Shot("jigsaw_guide_turn");
  TapControl(frag);
  Advance(0.3);
  EXPECT_TRUE(PuzzleView::instance->won());
  EXPECT_EQ(store().GetInt("NoobGuide_Puzzle", -1), 1);
  Advance(1);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
}

TEST_F(JigsawScenario, TheGuideEndsAtTheFirstTurnEvenAWrongOneAndALaterTurnWins) {
  EnterLevel(3, "Puzzle");
  Frames(3);
  auto* guide = Find("Canvas/BattlePanel")->GetComponentInChildren<PuzzleGame::Scripts::GuidePanel>();
  ASSERT_NE(guide, nullptr);
  engine::GameObject* frag = guide->gameObject();
  DragOnto(frag, SlotOf(frag->name()));
  ASSERT_EQ(ParentNameOf(frag), "Center");
  EXPECT_FALSE(Ui().btnPanel->btnRestart->interactable());
  // One turn more to go than the level starts with: the first tap leaves it wrong.
  frag->transform().SetEulerAngles({0, 0, frag->transform().eulerAngles().z + 45});
  TapControl(frag);
  Advance(0.3);
  EXPECT_FALSE(PuzzleView::instance->won());
  EXPECT_EQ(store().GetInt("NoobGuide_Puzzle", -1), 1);
  EXPECT_TRUE(Ui().btnPanel->btnRestart->interactable());
  EXPECT_FALSE(Shown(guide->guidePanelObj.get()));
  ASSERT_TRUE(Shown(frag->GetChild(0)));  // the turn control stays
  TapControl(frag);
  Advance(0.3);
  EXPECT_TRUE(PuzzleView::instance->won());
  Advance(1);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
}

TEST_F(JigsawScenario, AfterTheGuideTheFirstLevelPlaysWithoutIt) {
  store().SetInt("NoobGuide_Puzzle", 1);
  EnterLevel(3, "Puzzle");
  Frames(3);
  auto* guide = Find("Canvas/BattlePanel")->GetComponentInChildren<PuzzleGame::Scripts::GuidePanel>();
  ASSERT_NE(guide, nullptr);
  EXPECT_FALSE(guide->guideRunning());
  EXPECT_FALSE(Shown(Find("Canvas/BattlePanel/GuideLayer")));
  EXPECT_TRUE(Ui().btnPanel->btnProp->interactable());
  engine::GameObject* frag = guide->gameObject();
  EXPECT_EQ(ParentNameOf(frag), "Bottom");
  DragOnto(frag, SlotOf(frag->name()));
  TapControl(frag);
  Advance(0.3);
  EXPECT_TRUE(PuzzleView::instance->won());
}

TEST_F(JigsawScenario, ALaterFigureIsWonByDragsAndTurnsReadFromTheTree) {
  EnterLevel(8, "Puzzle");  // the jigsaw's fourth level: the sailboat
  Frames(3);
  ASSERT_NE(LevelEditMgr::instance, nullptr);
  EXPECT_EQ(Level().levelIndex, 4);
  EXPECT_TRUE(Ui().btnPanel->btnProp->interactable());
  EXPECT_GT(PuzzleView::instance->minBlackNum, 0);  // the first count found the silhouette
  EXPECT_FALSE(PuzzleView::instance->won());
  SolveByHand("jigsaw_mid_play");
  Advance(0.1);
  EXPECT_TRUE(PuzzleView::instance->won());
  Shot("jigsaw_completed");
  Advance(1);
  EXPECT_TRUE(Shown(Ui().winPanel->gameObject()));
  EXPECT_LE(PuzzleView::instance ? PuzzleView::instance->lastCountSeconds() : 0, 0.05);
}

TEST_F(JigsawScenario, EveryShippedFigureIsWonByHand) {
  const int stages[] = {4, 6, 8, 10, 11, 12, 14, 15};  // the jigsaw's levels 2 to 9
  for (int stage : stages) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    EnterLevel(stage, "Puzzle");
    Frames(3);
    ASSERT_NE(LevelEditMgr::instance, nullptr);
    Shot("jigsaw_level" + std::to_string(Level().levelIndex) + "_start");
    SolveByHand();
    Advance(0.2);
    if (!PuzzleView::instance->won())
      for (auto* c : {Level().Center.get(), Level().Bottom.get(), Level().Drag.get()})
        for (auto& f : c->children()) {
          auto* slot = SlotOf(f->name());
          std::printf("%s in %s at %.1f,%.1f z %.1f / slot %.1f,%.1f z %.1f\n", f->name().c_str(), c->name().c_str(),
                      f->transform().position().x, f->transform().position().y, f->transform().eulerAngles().z,
                      slot->transform().position().x, slot->transform().position().y, slot->transform().eulerAngles().z);
        }
    EXPECT_TRUE(PuzzleView::instance->won()) << "level " << Level().levelIndex << " black "
                                              << PuzzleView::instance->BlackNum << " threshold "
                                              << PuzzleView::instance->minBlackNum;
    Advance(2.5);
    Tap(Ui().winPanel->ReturnHall->gameObject());
    Frames(3);
  }
}

}  // namespace
