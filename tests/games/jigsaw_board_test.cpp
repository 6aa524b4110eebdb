// The jigsaw board on a small shipped figure (two large triangles): drops, push-aside, returns to
// the bar, turns, the count and the hint, by pointer input on the fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/AudioMgr.h"
#include "core/Events.h"
#include "core/framework_fixture.h"
#include "engine/random.h"
#include "engine/ui/ui_system.h"
#include "engine/world2d/physics2d.h"
#include "engine/world2d/world_renderer.h"
#include "games/jigsaw/Frament.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/PuzzleScene.h"
#include "games/jigsaw/PuzzleView.h"

using namespace PuzzleGame::Scripts;
using Core::Payload;
using Core::ZefGL;

namespace {

// Counts the OnGameStop messages whose first value is Win. Other results add nothing, so a test
// can tell no win yet, one win and a repeated win apart.
struct StopCounter {
  int wins = 0;
  void On(const Payload& p) { wins += p.Get<0, Core::GameResult>() == Core::GameResult::Win; }
};

// Each test gets a fresh world. A test enters a level, moves fragments with queued pointer events
// or turns them directly, steps the fixed clock, then reads the view's count and win flag and the
// parent of each fragment.
class JigsawBoardTest : public ::testing::Test {
 protected:
  JigsawBoardTest() : physics(fw.world) {
    // A fixed seed makes random draws repeat from run to run, so the tests don't depend on luck.
    engine::Random::Seed(3);
    ZefGL::AudioMgr().OnInit();
    RegisterPuzzleScenes(fw.world);
    ZefGL::Sys().RegHandler(Core::EGameLife::OnGameStop, Core::Handler::Of(&stops, &StopCounter::On));
  }
  ~JigsawBoardTest() override {
    // The handler points at a member of this fixture. It has to go while stops is alive, or a
    // later OnGameStop would call into a destroyed object. It is matched by building an equal
    // handler from the same object and method.
    ZefGL::Sys().UnRegHandler(Core::EGameLife::OnGameStop, Core::Handler::Of(&stops, &StopCounter::On));
  }
  // Level 2: the twin peaks, fragments P0 and P1.
  void Enter(int level = 2) {
    fw.world.LoadSceneNow("Puzzle");
    // The scene must be loaded before this message, which carries the game's name and the level
    // number. The frames after it give the level time to build, and the instance check confirms
    // that it did.
    ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Payload::Of(std::string("Puzzle"), level, 1));
    Step(4);
    ASSERT_NE(LevelEditMgr::instance, nullptr);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) fw.world.Step(1.f / 60);
  }
  static LevelEditMgr& Level() { return *LevelEditMgr::instance; }
  static PuzzleView& View() { return *PuzzleView::instance; }
  // Looks at direct children only and returns the first with that name, or null. A null from InBar
  // or OnBoard therefore means the fragment is not in that container, which is how the tests tell
  // where it lies.
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    for (auto& c : parent->children())
      if (c->name() == name) return c.get();
    return nullptr;
  }
  static engine::GameObject* InBar(const std::string& n) { return Child(Level().Bottom.get(), n); }
  static engine::GameObject* OnBoard(const std::string& n) { return Child(Level().Center.get(), n); }
  static engine::GameObject* Slot(const std::string& n) { return FindSlot(Level(), n); }
  static engine::Vec2 ScreenOf(engine::GameObject* go) {
    return engine::UISystem::CanvasToScreen(go->transform().position().xy());
  }
  // Presses, moves in five equal parts and releases, with a frame after each event so that they
  // are handled one by one. From x 100 to x 600 the moves go to 200, 300, 400, 500 and 600, so the
  // pointer is already at the target when it is released.
  void DragScreen(engine::Vec2 from, engine::Vec2 to) {
    fw.ui.QueuePointerDown(from);
    Step(1);
    for (int k = 1; k <= 5; ++k) {
      fw.ui.QueuePointerMove({from.x + (to.x - from.x) * k / 5.f, from.y + (to.y - from.y) * k / 5.f});
      Step(1);
    }
    fw.ui.QueuePointerUp(to);
    Step(3);  // the drop, then physics steps settle what it touches
  }
  // By the middle of the fragment's area onto the middle of the slot's.
  void DragOnto(engine::GameObject* frag, engine::GameObject* slot) {
    // Both points are read before the drag starts. In the bar child 0 is inactive, but its
    // transform still gives the place to grab.
    DragScreen(ScreenOf(frag->GetChild(0)), ScreenOf(slot->GetChild(0)));
  }
  // Writes the angle straight to the transform instead of calling RotateFragment. The tests follow
  // it with a drop or a RotateFragment call, which gets the figure counted at the new angle.
  static void TurnLike(engine::GameObject* frag, engine::GameObject* slot) {
    frag->transform().SetEulerAngles(slot->transform().eulerAngles());
  }
  // Asks for the hint and returns whether it was spent. The callback writes to locals of this
  // method, so the answer has to come before Notify returns; the counter checks that it comes
  // exactly once.
  bool UseProp() {
    int replies = 0;
    bool used = false;
    ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(Core::UsePropReply([&](bool ok) {
                          ++replies;
                          used = ok;
                        })));
    EXPECT_EQ(replies, 1);
    return used;
  }

  // Declaration order matters: physics is built from fw.world, so fw has to come first, and it is
  // also destroyed after physics.
  testing_support::Framework fw;
  engine::Physics2D physics;
  StopCounter stops;
};

}  // namespace

TEST_F(JigsawBoardTest, TheStartIsNoWinAndTheThresholdComesFromTheFirstCount) {
  Enter();
  EXPECT_EQ(View().countsRun(), 1);
  EXPECT_GT(View().BlackNum, 0);
  // Only one count has run, so BlackNum is still the figure that the threshold was taken from.
  EXPECT_FLOAT_EQ(View().minBlackNum, Rules::ThresholdFor(View().BlackNum));
  EXPECT_FALSE(View().won());
  // The bar shows both fragments at a turn of their own; their rotate controls are hidden.
  ASSERT_EQ(Level().Bottom->childCount(), 2);
  for (auto& f : Level().Bottom->children()) {
    EXPECT_FALSE(f->GetChild(0)->activeSelf());
    // Comparing with 0 accepts any multiple of 45 degrees, so the test doesn't depend on which
    // turn a fragment was given.
    EXPECT_TRUE(Rules::WholeTurns(f->transform().eulerAngles().z, 0));
  }
}

TEST_F(JigsawBoardTest, ADropSnapsToTheSlotUnderTheFingerRightOrWrong) {
  Enter();
  engine::GameObject* p0 = InBar("P0");
  DragOnto(p0, Slot("P1"));  // the other slot
  // The same object must turn up under the board: a drop moves the fragment to a new parent and
  // doesn't replace it with a copy.
  ASSERT_EQ(OnBoard("P0"), p0);
  EXPECT_EQ(p0->transform().position(), Slot("P1")->transform().position());
  EXPECT_TRUE(p0->GetChild(0)->activeSelf());  // its rotate control shows on the board
  // It takes its own piece's board size, whichever slot it lies on.
  EXPECT_EQ(p0->transform().sizeDelta(), Slot("P0")->transform().sizeDelta());
  EXPECT_FALSE(View().won());
  EXPECT_GE(View().countsRun(), 2);  // the drop counted
}

TEST_F(JigsawBoardTest, FromTheBarOntoAnOccupiedSlotSendsTheOccupantBack) {
  Enter();
  engine::GameObject* p1 = InBar("P1");
  // Kept before the drag because a fragment takes its slot's size on the board. The return to the
  // bar has to restore this one.
  const engine::Vec2 barSize = p1->transform().sizeDelta();
  DragOnto(p1, Slot("P1"));
  ASSERT_EQ(OnBoard("P1"), p1);
  DragOnto(InBar("P0"), Slot("P1"));
  EXPECT_NE(OnBoard("P0"), nullptr);
  ASSERT_EQ(InBar("P1"), p1);
  EXPECT_EQ(p1->transform().sizeDelta(), barSize);
  EXPECT_FALSE(p1->GetChild(0)->activeSelf());
  // The remembered position must be back to zero, so nothing from its time on the board stays with
  // a fragment in the bar.
  EXPECT_EQ(p1->GetComponent<Frament>()->OldPos, engine::Vec3{});
}

TEST_F(JigsawBoardTest, ABoardFragmentMovedOntoAnOccupiedSlotSwapsAndTheSwapIsCounted) {
  Enter();
  DragOnto(InBar("P0"), Slot("P0"));
  DragOnto(InBar("P1"), Slot("P1"));
  engine::GameObject* p0 = OnBoard("P0");
  engine::GameObject* p1 = OnBoard("P1");
  ASSERT_TRUE(p0 && p1);
  // Both peaks turned right: the same triangle, so on each other's places the figure is the same.
  TurnLike(p0, Slot("P0"));
  TurnLike(p1, Slot("P1"));
  // The figure is already right, but no count has run since the angles were set. The swap below
  // has to bring the count that finds the win.
  EXPECT_FALSE(View().won());
  DragOnto(p0, Slot("P1"));
  Step(2);
  EXPECT_EQ(p0->transform().position(), Slot("P1")->transform().position());
  EXPECT_EQ(p1->transform().position(), Slot("P0")->transform().position());
  EXPECT_TRUE(View().won()) << "black " << View().BlackNum << " threshold " << View().minBlackNum;
  // The win flag is set first and OnGameStop follows after a short delay, so the clock has to run
  // on before the message can be checked.
  fw.world.Advance(0.3);
  EXPECT_EQ(stops.wins, 1);
}

TEST_F(JigsawBoardTest, ReleasedOffTheScreenItGoesBackToItsPlaceInTheBar) {
  Enter();
  engine::GameObject* p0 = InBar("P0");
  // The starting index is checked because the bar holds two fragments: one put back at the end
  // would have index 1, so finding 0 again proves that it regained its own place.
  ASSERT_EQ(p0->GetSiblingIndex(), 0);
  DragScreen(ScreenOf(p0->GetChild(0)), {540, 1950});
  ASSERT_NE(p0->parent(), nullptr);
  EXPECT_EQ(InBar("P0"), p0);
  EXPECT_EQ(p0->GetSiblingIndex(), 0);
  // Flicked onto empty board, away from every slot, faster than a physics step: back too.
  DragScreen(ScreenOf(p0->GetChild(0)), {100, 1400});
  EXPECT_EQ(InBar("P0"), p0);
}

TEST_F(JigsawBoardTest, TurnsAreRefusedWhileARotationCountIsPendingAndEightComeFullCircle) {
  Enter();
  DragOnto(InBar("P0"), Slot("P0"));
  Frament* f = OnBoard("P0")->GetComponent<Frament>();
  const float start = f->transform().eulerAngles().z;
  // Set by hand to stand for a count that hasn't finished. While it is true a turn must leave the
  // angle as it was.
  View().isCheck = true;
  f->RotateFragment();
  EXPECT_FLOAT_EQ(f->transform().eulerAngles().z, start);
  View().isCheck = false;
  for (int i = 0; i < 8; ++i) {
    f->RotateFragment();
    // Each turn takes 45 degrees off, so the third should be at start less 135. SameTurn ignores
    // full circles, as the angle read back may be wrapped.
    EXPECT_TRUE(Rules::SameTurn(f->transform().eulerAngles().z, start - 45.f * (i + 1)));
    EXPECT_TRUE(Rules::SameTurn(f->gameObject()->GetChild(0)->transform().eulerAngles().z, 0));  // upright
    // A frame between turns lets a count that the turn asked for finish before the next turn.
    Step(1);
  }
  EXPECT_TRUE(Rules::SameTurn(f->transform().eulerAngles().z, start));
}

TEST_F(JigsawBoardTest, AWrongTurnLeavesBlackAndTheRightOneWins) {
  Enter();
  for (const char* n : {"P0", "P1"}) DragOnto(InBar(n), Slot(n));
  engine::GameObject* p0 = OnBoard("P0");
  engine::GameObject* p1 = OnBoard("P1");
  TurnLike(p1, Slot("P1"));
  TurnLike(p0, Slot("P0"));
  // Set 45 degrees too far on purpose, because one turn takes 45 off: a slot at 90 puts the
  // fragment at 135, and the turn brings it to 90.
  p0->transform().SetEulerAngles({0, 0, p0->transform().eulerAngles().z + 45});
  p0->GetComponent<Frament>()->RotateFragment();  // the bar is empty: this turn counts
  Step(2);
  EXPECT_TRUE(View().won());
  // The view knows of the win before the game is told, so no message may have arrived yet.
  EXPECT_EQ(stops.wins, 0);
  fw.world.Advance(0.25);
  EXPECT_EQ(stops.wins, 1);
  EXPECT_FALSE(p0->GetChild(0)->activeSelf());  // the controls go with the win
}

TEST_F(JigsawBoardTest, TheWrongAngleIsNoWin) {
  Enter();
  for (const char* n : {"P0", "P1"}) DragOnto(InBar(n), Slot(n));
  TurnLike(OnBoard("P1"), Slot("P1"));
  engine::GameObject* p0 = OnBoard("P0");
  // After the single turn below, 90 degrees too far becomes 45, which still leaves part of the
  // figure uncovered.
  p0->transform().SetEulerAngles({0, 0, Slot("P0")->transform().eulerAngles().z + 90});
  p0->GetComponent<Frament>()->RotateFragment();  // still 45° off
  Step(2);
  EXPECT_FALSE(View().won());
  EXPECT_GT(View().BlackNum, View().minBlackNum);
}

TEST_F(JigsawBoardTest, TheHintPlacesTheFirstBarFragmentAtItsSlotsScaleAndTurn) {
  Enter();
  engine::GameObject* p0 = InBar("P0");
  EXPECT_TRUE(UseProp());
  // The fragment changes parent at once, but its position, scale and turn are only checked after
  // half a second, when the movement has ended.
  EXPECT_EQ(OnBoard("P0"), p0);
  fw.world.Advance(0.5);
  EXPECT_EQ(p0->transform().position(), Slot("P0")->transform().position());
  EXPECT_EQ(p0->transform().localScale(), Slot("P0")->transform().localScale());
  EXPECT_TRUE(Rules::SameTurn(p0->transform().eulerAngles().z, Slot("P0")->transform().eulerAngles().z));
  EXPECT_TRUE(p0->GetChild(0)->activeSelf());
}

TEST_F(JigsawBoardTest, TheHintSendsAFragmentOnItsTargetSlotBackToTheBar) {
  Enter();
  engine::GameObject* p1 = InBar("P1");
  // P1 takes P0's slot, which leaves P0 as the first fragment in the bar. The hint therefore has
  // to clear that slot before it can place P0.
  DragOnto(p1, Slot("P0"));
  ASSERT_EQ(OnBoard("P1"), p1);
  EXPECT_TRUE(UseProp());
  EXPECT_EQ(InBar("P1"), p1);
  fw.world.Advance(0.5);
  EXPECT_EQ(OnBoard("P0")->transform().position(), Slot("P0")->transform().position());
}

TEST_F(JigsawBoardTest, TheHintWithAnEmptyBarIsNotSpent) {
  Enter();
  for (const char* n : {"P0", "P1"}) DragOnto(InBar(n), Slot(n));
  // The hint takes its fragment from the bar, so with none left it must answer false and move
  // nothing on the board.
  ASSERT_EQ(Level().Bottom->childCount(), 0);
  const engine::Vec3 before = OnBoard("P0")->transform().position();
  EXPECT_FALSE(UseProp());
  EXPECT_EQ(OnBoard("P0")->transform().position(), before);
}

TEST_F(JigsawBoardTest, ACountTakesAboutAMillisecond) {
  Enter(9);  // the cat: seven pieces
  engine::WorldRenderer drawing(fw.world);  // as in the game: one offscreen renderer kept for every count
  std::vector<double> seconds;
  for (int i = 0; i < 41; ++i) {
    // The time is read right after the call, so it belongs to the count just made.
    View().CaptureBuRect(View().GetPixelsRect);
    seconds.push_back(View().lastCountSeconds());
  }
  // Puts the 21st smallest of the 41 times at index 20, with 20 on either side, without sorting
  // the rest. A median keeps a few slow runs from deciding the result.
  std::nth_element(seconds.begin(), seconds.begin() + 20, seconds.end());
  std::printf("count per check: %.3f ms (median of 41)\n", seconds[20] * 1000);
  EXPECT_EQ(View().mTexture.width, 512);
  EXPECT_EQ(View().mTexture.height, 512);
  EXPECT_LT(seconds[20], 0.05);  // generous for sanitizer builds; the note gives the measured figure
}
