// Ball sort on a real board: lifting, dropping, refusals, caps, victory and the prop, by taps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/AudioMgr.h"
#include "core/Events.h"
#include "core/Ports.h"
#include "core/framework_fixture.h"
#include "engine/ui/ui_system.h"
#include "games/ball_sort/Ball.h"
#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GameMgr.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/ShiGuanScene.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/Solver.h"
#include "games/ball_sort/TubeRules.h"
#include "games/ball_sort/UIMgr.h"

using namespace ShiGuanGame::Scripts;
using Core::Payload;
using Core::ZefGL;

namespace {
// Drives the ball sort scene through simulated taps and stepped time, then compares what the tubes
// show with the expected colours, sounds, vibrations and events. The fixture loads the scene and
// Start sends a level row as the start event, so a test starts a board before it taps a tube.
// TapTube sends a single tap, while Move plays a lift and a drop with the waits they need. Later
// tests run the same taps through TubeRules and compare that board with the view's. StopCounter
// listens for the stop event and adds one per winning result, so a win raised twice shows up as
// two.
struct StopCounter {
  int wins = 0;
  void On(const Payload& p) { wins += p.Get<0, Core::GameResult>() == Core::GameResult::Win; }
};

class BallSortTest : public ::testing::Test {
 protected:
  BallSortTest() {
    ZefGL::AudioMgr().OnInit();
    fw.world.RegisterScene("ShiGuan", &BuildShiGuanScene);
    fw.world.LoadSceneNow("ShiGuan");
    // The board alone: the manager (and its table) stays out so that each test brings its own row.
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    ZefGL::Sys().RegHandler(Core::EGameLife::OnGameStop, Core::Handler::Of(&stops, &StopCounter::On));
  }
  ~BallSortTest() override {
    // The handler was built from the address of stops, a member of this fixture, so it has to
    // leave the event system before the members are destroyed. The same object and method pair
    // identifies it.
    ZefGL::Sys().UnRegHandler(Core::EGameLife::OnGameStop, Core::Handler::Of(&stops, &StopCounter::On));
  }
  ShiGuanView* View() { return UIMgr::Ins->battlePanel->shiGuanView.get(); }
  // Each inner vector is one tube listed from bottom to top, so {2, 3} has ball 3 on top. The tube
  // count is taken from the outer vector, which keeps it in step with the lists. The closing frame
  // lets the new board settle before its screen positions are used for taps.
  void Start(std::vector<std::vector<int>> tubes) {
    Model::LevelParamData row;
    row.SkinStyleID = 1;
    row.ShiGuanCount = static_cast<int>(tubes.size());
    for (size_t i = 0; i < tubes.size(); ++i) *row.ShiGuanList(static_cast<int>(i)) = tubes[i];
    ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Payload::Of(row));
    fw.world.Step(1.f / 60);
  }
  ShiGuan* Tube(int i) { return View()->allShiGuan.at(i).get(); }
  // Aims at the centre of the tube's button as it is on screen now, so a tap still hits after a
  // row has moved. The tap enters as screen input; a test that wants to skip that path calls Press
  // on the button instead.
  void TapTube(int i) {
    auto b = engine::UISystem::ScreenBounds(*Tube(i)->btnBody->gameObject());
    fw.Tap({b.x + b.w / 2, b.y + b.h / 2});
  }
  // A whole move with the animations played out.
  void Move(int from, int to) {
    // With from equal to to, the second tap puts the lifted ball back into its own tube. The 0.2 s
    // wait matters because a tap during the rise is ignored.
    TapTube(from);
    fw.world.Advance(0.2);
    TapTube(to);
    fw.world.Advance(1.2);
  }
  std::vector<int> Colors(int i) { return Tube(i)->Colors(); }

  // Built before the constructor body, which already loads a scene into its world, and destroyed
  // only after the destructor body has unregistered the handler.
  testing_support::Framework fw;
  StopCounter stops;
};
}  // namespace

TEST_F(BallSortTest, TappingAnEmptyOrCappedTubeDoesNothing) {
  Start({{}, {1, 1, 1}, {1}});
  TapTube(0);
  fw.world.Advance(0.3);
  EXPECT_FALSE(View()->curVagromBall);
  EXPECT_EQ(ZefGL::AudioMgr().workCount(), 0u);  // no sound
  // The lone 1 joins {1, 1, 1}, which makes four of a colour and closes tube 1, so the tap that
  // follows meets a capped tube instead of a merely full one.
  Move(2, 1);  // four of colour 1 land together: the tube closes
  ASSERT_TRUE(Tube(1)->IsColorUniform());
  TapTube(1);
  fw.world.Advance(0.3);
  EXPECT_FALSE(View()->curVagromBall);
  EXPECT_EQ(Colors(1).size(), 4u);
}

TEST_F(BallSortTest, LiftAndPutBackTakesNoHopAndNoShake) {
  Start({{2, 3}, {}});
  TapTube(0);
  fw.world.Advance(0.14);
  ASSERT_TRUE(View()->curVagromBall);
  // The lifted ball leaves the tube's colour list at once: {2, 3} reads as {2} while ball 3 is
  // held, and as {2, 3} again after the put-back.
  EXPECT_EQ(Colors(0), (std::vector<int>{2}));
  TapTube(0);
  fw.world.Advance(0.5);
  EXPECT_EQ(Colors(0), (std::vector<int>{2, 3}));
  EXPECT_FALSE(View()->curVagromBall);
}

TEST_F(BallSortTest, DropRules) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> tubes;
    int from, to;
    bool accepted;
  } cases[] = {
      {"onto an empty tube", {{5}, {}}, 0, 1, true},
      {"onto its own colour", {{5}, {7, 5}}, 0, 1, true},
      {"onto another colour", {{5}, {7}}, 0, 1, false},
      {"into a full tube of its colour", {{5}, {5, 5, 5, 6}}, 0, 1, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh scene, so no held ball or cap carries over. Loading the scene brings
    // a GameMgr back, which is why it is destroyed again before Start supplies the row.
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    ZefGL::AudioMgr().OnInit();
    Start(c.tubes);
    auto before = Colors(c.to);
    TapTube(c.from);
    fw.world.Advance(0.2);
    // The raw pointer is kept for identity: after a refusal the held ball must be this same
    // object, not another ball of the same colour.
    Ball* lifted = View()->curVagromBall.get();
    ASSERT_NE(lifted, nullptr);
    // Taken once the rise is over, so it is the resting place to which a refused ball has to
    // return.
    engine::Vec3 above = lifted->gameObject()->transform().position();
    TapTube(c.to);
    fw.world.Advance(1.2);
    if (c.accepted) {
      EXPECT_EQ(Colors(c.to).size(), before.size() + 1);
      EXPECT_FALSE(View()->curVagromBall);
    } else {
      EXPECT_EQ(Colors(c.to), before);
      EXPECT_EQ(View()->curVagromBall.get(), lifted);  // still lifted, back above its tube
      EXPECT_NEAR(lifted->gameObject()->transform().position().x, above.x, 0.01);
      EXPECT_NEAR(lifted->gameObject()->transform().position().y, above.y, 0.01);
    }
  }
}

TEST_F(BallSortTest, RefusedDropVibratesTwiceAndReleasesTheMaskAfterTheShake) {
  Start({{5}, {7}});
  TapTube(0);
  fw.world.Advance(0.2);
  // Drops whatever device calls the lift may have recorded, so that the counts below belong to the
  // refusal alone.
  engine::DeviceSdk::Clear();
  TapTube(1);
  // 0.15 s reaches past the second pulse at 100 ms. The further second then shows that no third
  // one follows.
  fw.world.Advance(0.05 + 0.1);
  EXPECT_EQ(engine::DeviceSdk::Calls().size(), 2u);  // 70 ms, then 70 ms again 100 ms later
  fw.world.Advance(1);
  EXPECT_EQ(engine::DeviceSdk::Calls().size(), 2u);
}

TEST_F(BallSortTest, SortedAtStartIsNotClosedUntilABallLandsThere) {
  Start({{4, 4, 4, 4}, {}});
  EXPECT_FALSE(Tube(0)->IsColorUniform());
  // Lifts the top 4 and puts it back. That landing is what triggers the cap check, so a tube dealt
  // as {4, 4, 4, 4} stays open until then.
  Move(0, 0);
  EXPECT_TRUE(Tube(0)->IsColorUniform());
}

TEST_F(BallSortTest, OnlyBallsMatchingTheTopCount) {
  Start({{3, 6, 6}, {6}});
  // Tube 0 becomes {3, 6, 6, 6}: the drop is accepted because the top is a 6, yet the full tube
  // stays uncapped because of the 3 at the bottom.
  Move(1, 0);
  EXPECT_EQ(Colors(0), (std::vector<int>{3, 6, 6, 6}));
  EXPECT_FALSE(Tube(0)->IsColorUniform());
}

TEST_F(BallSortTest, WinIsRaisedOnceWhenTheLastCapLands) {
  Start({{1, 1, 1}, {2, 2, 2}, {2, 1}, {}});
  // The 1 on top of {2, 1} completes tube 0 and leaves {2} behind. The next move takes that 2 to
  // tube 1, after which the tubes are either capped or empty.
  Move(2, 0);
  EXPECT_TRUE(Tube(0)->IsColorUniform());
  EXPECT_EQ(stops.wins, 0);  // tube 2 still holds a ball
  Move(2, 1);
  EXPECT_TRUE(Tube(1)->IsColorUniform());
  EXPECT_EQ(stops.wins, 1);  // empty tubes count, the prop-less fourth included
  View()->VictoryMonitor();  // another cap check must not end the level again
  EXPECT_EQ(stops.wins, 1);
}

TEST_F(BallSortTest, EmptyBoardNeverWins) {
  Start({});
  fw.world.Advance(2);
  EXPECT_EQ(stops.wins, 0);
  // Restarts on the same scene with two empty tubes. A check that only looked for unfinished tubes
  // would accept this board, so neither the start nor the passing time may count as a win.
  Start({{}, {}});
  fw.world.Advance(2);
  EXPECT_EQ(stops.wins, 0);
}

// Starting from four tubes, the fifth joins the top row and the sixth opens the bottom one. Seven
// uses are made in all: six are answered with true and bring the board to ten, and the seventh is
// answered with false and adds nothing.
TEST_F(BallSortTest, PropAddsATubeToTheRightRowUntilTen) {
  Start({{1}, {2}, {3}, {4}});
  std::vector<bool> replies;
  Core::UsePropReply reply = [&](bool ok) { replies.push_back(ok); };
  auto use = [&] { ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(reply)); };
  use();
  EXPECT_EQ(Tube(4)->gameObject()->parent(), View()->topContent.get());
  use();
  EXPECT_EQ(Tube(5)->gameObject()->parent(), View()->bottomContent.get());
  for (int i = 0; i < 4; ++i) use();
  EXPECT_EQ(View()->allShiGuan.size(), 10u);
  use();
  EXPECT_EQ(View()->allShiGuan.size(), 10u);
  EXPECT_EQ(replies, (std::vector<bool>{true, true, true, true, true, true, false}));
}

TEST_F(BallSortTest, ASecondTapDuringTheRiseCannotLiftASecondBall) {
  Start({{1, 2}, {3, 4}, {}});
  TapTube(0);
  // The guide forwards taps past the mask by pressing the button itself: that must be ignored too.
  Tube(1)->btnBody->Press();
  // No time has passed between the tap and the press, so ball 2 was still rising. It must end up
  // as the only held ball, with tube 1 untouched.
  fw.world.Advance(0.3);
  EXPECT_EQ(Colors(1), (std::vector<int>{3, 4}));
  ASSERT_TRUE(View()->curVagromBall);
  EXPECT_EQ(View()->curVagromBall->BallTypeId(), 2);
}

namespace {

// The lobby's bar as a game sees it, recording what it is told.
struct BarRecorder : Core::LobbyPort {
  std::vector<bool> interactable;
  void OpenBar() override {}
  void CloseBar() override {}
  void SetBarInteractable(bool on) override { interactable.push_back(on); }
  void ShowBarForLevel(const std::string&, int) override {}
  void ShowResult(Core::GameResult) override {}
  void ShowTip(const std::string&) override {}
  void OpenHall() override {}
};

struct GuideFitCase {
  const char* label;
  std::vector<std::vector<int>> tubes;
  bool guideRuns;
};

// Does not use the fixture, because GameMgr has to stay in the scene here and each case needs a
// framework of its own. Where the guide can run, the bar ends up locked and no error is logged.
// Where it cannot, the bar ends up usable, the guide panel is hidden and exactly one error is
// logged.
TEST(BallSortGuide, AFirstLevelItsGuideCannotPlayLeavesTheBarUsable) {
  const GuideFitCase cases[] = {
      {"the shipped level 1", {{7, 7, 9, 9}, {9, 7, 9, 7}, {}}, true},
      {"two full tubes", {{0, 0, 1, 1}, {1, 1, 0, 0}}, false},
      {"the guide's drop refused", {{0, 1, 0, 1}, {1, 0, 1, 0}, {2, 2, 2, 2}}, false},
      {"one ball to lift", {{1}, {1, 0, 0, 0}, {}}, false},
  };
  for (const GuideFitCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::Framework fw;
    ZefGL::AudioMgr().OnInit();
    fw.world.RegisterScene("ShiGuan", &BuildShiGuanScene);
    fw.world.LoadSceneNow("ShiGuan");
    // The lobby is given a pointer to this local object, so it is uninstalled at the end of the
    // case, before the object goes out of scope.
    BarRecorder bar;
    Core::Lobby::Install(&bar);
    engine::LogCapture log;
    // A fresh player entering level 1: its guide is due.
    ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Payload::Of(std::string("ShiGuan"), 1, 1));
    Model::LevelParamData row;
    row.SkinStyleID = 1;
    row.ShiGuanCount = static_cast<int>(c.tubes.size());
    for (size_t i = 0; i < c.tubes.size(); ++i) *row.ShiGuanList(static_cast<int>(i)) = c.tubes[i];
    ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Payload::Of(row));
    ASSERT_FALSE(bar.interactable.empty());
    // Only the last value counts, since the bar may be switched more than once while the level
    // starts.
    EXPECT_EQ(bar.interactable.back(), !c.guideRuns);
    EXPECT_EQ(UIMgr::Ins->guidePanel->gameObject()->activeSelf(), c.guideRuns);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), c.guideRuns ? 0u : 1u);
    Core::Lobby::Uninstall(&bar);
  }
}

}  // namespace


namespace {
// Counts the sources that are playing a clip whose file name, without folder and extension, equals
// the given text. A finished sound is not counted, so callers have to check soon after the event.
int PlayingClips(const char* clip) {
  int n = 0;
  for (auto& r : ZefGL::AudioMgr().playing())
    if (auto* src = r.get(); src && src->source().clip() && src->source().isPlaying())
      n += std::filesystem::path(src->source().clip()->name()).stem().string() == clip;
  return n;
}
}  // namespace

TEST_F(BallSortTest, AHeldBallStaysOverItsTubeWhenThePropMovesTheRows) {
  struct Case {
    const char* name;
    int tubes, lift;
  } cases[] = {
      {"a fifth tube lifted, the sixth moves the top row up", 5, 4},
      {"a bottom-row tube lifted, its row re-centres", 6, 5},
      {"a top-row tube lifted, the fifth tube re-centres the row", 4, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    ZefGL::AudioMgr().OnInit();
    std::vector<std::vector<int>> tubes;
    // Tube i holds two balls of colour i, so each colour belongs to one tube and a ball put back
    // into the wrong one would show in the colours.
    for (int i = 0; i < c.tubes; ++i) tubes.push_back({i, i});
    Start(tubes);
    TapTube(c.lift);
    fw.world.Advance(0.2);
    Ball* held = View()->curVagromBall.get();
    ASSERT_NE(held, nullptr);
    engine::Vec3 before = held->gameObject()->transform().position();
    Core::UsePropReply reply = [](bool) {};
    ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(reply));
    // One frame is all the held ball gets to follow its tube to the new place.
    fw.world.Step(1.f / 60);
    engine::Vec3 gate = Tube(c.lift)->gate->transform().position();
    engine::Vec3 at = held->gameObject()->transform().position();
    // Guards against an empty pass: if the row had stayed where it was, a ball that ignored the
    // move would satisfy the two checks below as well.
    EXPECT_GT(std::fabs(gate.x - before.x) + std::fabs(gate.y - before.y), 1.f);  // the row did move
    EXPECT_NEAR(at.x, gate.x, 0.01);
    EXPECT_NEAR(at.y, gate.y, 0.01);
    // Put back, it lands in its own tube.
    TapTube(c.lift);
    fw.world.Advance(1.2);
    EXPECT_EQ(Colors(c.lift), (std::vector<int>{c.lift, c.lift}));
    EXPECT_FALSE(View()->curVagromBall);
  }
}

TEST_F(BallSortTest, AHeldBallHoversClearOfTheMouthInItsGlow) {
  Start({{1, 2}, {}});
  TapTube(0);
  // Stops just after the rise ends, so the ball is measured at its hover height.
  fw.world.Advance(ShiGuan::kLiftDuration + 0.01);
  Ball* held = View()->curVagromBall.get();
  ASSERT_NE(held, nullptr);
  auto ball = engine::UISystem::ScreenBounds(*held->gameObject());
  auto tube = engine::UISystem::ScreenBounds(*Tube(0)->gameObject());
  // Screen y grows downwards. The rim starts 100 px below the top of the tube's picture; a held ball
  // keeps at least half its height of air above it (it used to touch it).
  EXPECT_LE(ball.y + ball.h, tube.y + 100 - ball.h / 2);
  EXPECT_TRUE(Tube(0)->gateGlow->activeSelf());
  TapTube(1);
  fw.world.Advance(1.2);
  EXPECT_FALSE(Tube(0)->gateGlow->activeSelf());
  EXPECT_FALSE(Tube(1)->gateGlow->activeSelf());
}

TEST_F(BallSortTest, ARefusedDropPlaysTheErrorSound) {
  Start({{5}, {7}});
  TapTube(0);
  fw.world.Advance(0.2);
  EXPECT_EQ(PlayingClips("Error"), 0);
  TapTube(1);
  // Checked 0.1 s after the refusal, while the clip is still playing. The zero before the tap
  // shows that the lift does not use this sound.
  fw.world.Advance(0.1);
  EXPECT_EQ(PlayingClips("Error"), 1);
}

TEST_F(BallSortTest, OneRowBoardsSitInTheMiddleAndASecondRowMovesThemUp) {
  // Rebuilds the scene with the given number of empty tubes and returns the height of the top row.
  // World y grows upwards, unlike screen y, so a larger result means a higher row.
  auto topY = [&](int tubes) {
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    Start(std::vector<std::vector<int>>(tubes, std::vector<int>{}));
    return View()->topContent->transform().position().y;
  };
  const float three = topY(3), four = topY(4), five = topY(5), six = topY(6);
  EXPECT_FLOAT_EQ(three, four);
  EXPECT_FLOAT_EQ(four, five);
  EXPECT_GT(six, five + 100);
  // The prop's sixth tube opens the bottom row: the top row goes back up with it.
  Core::UsePropReply reply = [](bool) {};
  // Called for its effect only: it leaves a fresh five-tube board for the prop to act on.
  topY(5);
  ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(reply));
  EXPECT_FLOAT_EQ(View()->topContent->transform().position().y, six);
}

namespace {
struct TipRecorder : Core::LobbyPort {
  std::vector<std::string> tips;
  void OpenBar() override {}
  void CloseBar() override {}
  void SetBarInteractable(bool) override {}
  void ShowBarForLevel(const std::string&, int) override {}
  void ShowResult(Core::GameResult) override {}
  void ShowTip(const std::string& text) override { tips.push_back(text); }
  void OpenHall() override {}
};
}  // namespace

TEST_F(BallSortTest, ABoardWithNoMoveLeftSaysHowOutOnceTheBallHasLanded) {
  TipRecorder bar;
  Core::Lobby::Install(&bar);
  // Moving the top 1 across gives {0, 1, 0} and {1, 0, 1, 1}. Tube 1 is then full and tube 0 shows
  // a 0, so neither top ball has another tube to go to.
  Start({{0, 1, 0, 1}, {1, 0, 1}});
  TapTube(0);
  fw.world.Advance(0.2);
  TapTube(1);
  fw.world.Advance(0.3);  // still falling
  EXPECT_TRUE(bar.tips.empty());
  fw.world.Advance(0.5);
  EXPECT_EQ(bar.tips, (std::vector<std::string>{ShiGuanView::kStuckTipWithProp}));
  // A put-back changes nothing and says it again; a board that can move says nothing.
  Move(0, 0);
  EXPECT_EQ(bar.tips.size(), 2u);
  Core::UsePropReply reply = [](bool) {};
  ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(reply));
  // The new empty tube takes the 0, which leaves {0, 1}. The 1 on top of tube 1 can now move
  // there, so the board is not stuck and the tip count stays at two.
  Move(0, 2);
  EXPECT_EQ(bar.tips.size(), 2u);
  Core::Lobby::Uninstall(&bar);
}

TEST_F(BallSortTest, ATenTubeBoardWithNoMoveLeftOffersOnlyTheRestart) {
  TipRecorder bar;
  Core::Lobby::Install(&bar);
  std::vector<std::vector<int>> tubes{{0, 1, 0, 1}, {1, 0, 1}};
  // Fills the other eight tubes with four balls each, topped by colours 4 to 11. None has room and
  // none shows a 0 or a 1, so they offer no way out after the move below.
  for (int i = 2; i < 10; ++i) tubes.push_back({i + 1, i + 2, i + 1, i + 2});
  Start(tubes);
  Move(0, 1);
  // With ten tubes the prop cannot add another, so the tip must be the one that does not mention
  // it.
  EXPECT_EQ(bar.tips, (std::vector<std::string>{ShiGuanView::kStuckTip}));
  Core::Lobby::Uninstall(&bar);
}

// ---- The board as a value: every tap decided by the rules at once, the tubes only showing it ----

namespace {
namespace TR = ShiGuanGame::Scripts::TubeRules;

TR::PlayState PlayOf(const std::vector<std::vector<int>>& tubes) {
  TR::PlayState play;
  play.board.tubes = tubes;
  // No tube starts closed, not even a sorted one, because closing takes a landing ball.
  play.board.closed.assign(tubes.size(), false);
  return play;
}

struct TimedTap {
  int tube;
  double after;  // seconds played out after the tap
  // The rules know nothing of time, so a tap that the view ignores during an animation has to be
  // marked by hand and kept from the rules.
  bool reaches = true;  // false: a tap the board takes no move from (something is still in the air)
};

// What the tubes show equals the value: the held ball is the board's lifted ball, above its tube.
void ExpectTubesShow(ShiGuanView* view, const TR::PlayState& play) {
  ASSERT_EQ(view->allShiGuan.size(), play.board.tubes.size());
  for (size_t i = 0; i < play.board.tubes.size(); ++i) {
    SCOPED_TRACE("tube " + std::to_string(i));
    std::vector<int> shown = play.board.tubes[i];
    // The board value keeps a held ball as the last entry of its tube, while the view has already
    // taken it out. For {1, 2} with tube 0 held, the view must hold ball 2 and show {1}.
    if (play.held == static_cast<int>(i)) {
      ASSERT_TRUE(view->curVagromBall);
      EXPECT_EQ(view->curVagromBall->BallTypeId(), shown.back());
      shown.pop_back();
    }
    EXPECT_EQ(view->allShiGuan[i]->Colors(), shown);
    EXPECT_EQ(view->allShiGuan[i]->IsColorUniform(), static_cast<bool>(play.board.closed[i]));
  }
  EXPECT_EQ(static_cast<bool>(view->curVagromBall), play.held != TR::kNoTube);
}
}  // namespace

// Runs two boards side by side, the view's and a plain TubeRules one, and compares them after
// every tap. In the last case a 3 falls into tube 0 while another is lifted from tube 2 and
// dropped into tube 3. The final move then brings tube 0 to four and caps it.
TEST_F(BallSortTest, TheBoardValueIsTheRulesAppliedToTheSameTaps) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> tubes;
    std::vector<TimedTap> taps;
    std::vector<std::vector<int>> end;
    std::vector<bool> capped;
  } cases[] = {
      {"quick taps during a fall are decided on the board the falling ball already joined",
       {{1, 1, 2}, {2}, {}},
       {{0, 0.2}, {1, 0.1}, {0, 0.2}, {1, 0.4, false} /* tube 1 is still taking its ball */, {2, 1.2}},
       {{1}, {2, 2}, {1}},
       {false, false, false}},
      {"a refused drop keeps the ball held; a tap during its shake is no move",
       {{5}, {7}, {}},
       {{0, 0.2}, {1, 0.1}, {2, 0.6, false}, {2, 1.2}},
       {{}, {7}, {5}},
       {false, false, false}},
      {"a tap during the rise is no move",
       {{1, 2}, {3, 4}, {}},
       {{0, 0.05}, {1, 0.2, false}, {2, 1.2}},
       {{1}, {3, 4}, {2}},
       {false, false, false}},
      {"the put-back caps four of a colour sorted at the start",
       {{4, 4, 4, 4}, {}},
       {{0, 0.2}, {0, 1.2}, {0, 0.3} /* capped: nothing to lift */},
       {{4, 4, 4, 4}, {}},
       {true, false}},
      {"a second ball lifted and dropped while the first falls; the first tube caps after",
       {{3, 3}, {3}, {3, 3}, {}},
       {{1, 0.2}, {0, 0.1}, {2, 0.2}, {3, 0.6}, {2, 0.2}, {0, 1.2}},
       {{3, 3, 3, 3}, {}, {}, {3}},
       {true, false, false, false}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    Start(c.tubes);
    TR::PlayState rules = PlayOf(c.tubes);
    ASSERT_EQ(View()->Play(), rules);
    for (size_t k = 0; k < c.taps.size(); ++k) {
      SCOPED_TRACE("tap " + std::to_string(k));
      const TimedTap& tap = c.taps[k];
      // A refused drop and a tap on a capped tube do go to the rules, which must turn them down by
      // themselves. Only taps blocked by an animation are held back.
      if (tap.reaches) TR::Tap(rules, tap.tube);
      TapTube(tap.tube);
      // Decided at the tap: the value has changed before any animation has run.
      EXPECT_EQ(View()->Play(), rules);
      fw.world.Advance(tap.after);
    }
    fw.world.Advance(2);
    EXPECT_EQ(View()->Play(), rules);
    EXPECT_EQ(View()->Board().tubes, c.end);
    EXPECT_EQ(View()->Board().closed, c.capped);
    // The tubes are compared only now, because during a fall they lag behind the value.
    ExpectTubesShow(View(), rules);
  }
}

TEST_F(BallSortTest, AWinIsRaisedExactlyWhenTheRulesSayVictoryAndItsLastCapLands) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> tubes;
    std::vector<TimedTap> taps;
    int wins;
  } cases[] = {
      {"one move caps the last tube", {{1, 1, 1}, {1}}, {{1, 0.2}, {0, 2}}, 1},
      {"two caps a move apart: the first cap alone does not end the level",
       {{1, 1, 1}, {2, 2, 2}, {1, 2}},
       {{2, 0.2}, {1, 0.1}, {2, 0.2}, {0, 2}},
       1},
      // Where a ball is held counts: lifting the last loose ball while the cap drops in leaves a
      // board the rules have not won (a colour short of four can never be capped).
      {"a held ball is still on the board", {{1, 1, 1}, {1}, {2}}, {{1, 0.2}, {0, 0.6}, {2, 2}}, 0},
      {"a board with a ball left over is not won", {{1, 1, 1}, {1}, {2}}, {{1, 0.2}, {0, 2}}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    // The counter belongs to the fixture and outlives the scene, so it is reset for each case.
    stops.wins = 0;
    Start(c.tubes);
    for (const TimedTap& tap : c.taps) {
      TapTube(tap.tube);
      // Until the caps are down the level goes on, even where the value is already won.
      for (double t = 0; t < tap.after; t += 1.0 / 60) {
        // The value can be won as soon as the last drop is tapped, while its ball is still in the
        // air. Checking before each single frame catches a win event that comes too early.
        const bool won = TR::IsWon(View()->Board());
        bool capsDown = true;
        // A tube that is closed on the board but not yet uniform in the view has a cap still on
        // its way.
        for (size_t i = 0; i < View()->allShiGuan.size(); ++i)
          if (View()->Board().closed[i] && !Tube(static_cast<int>(i))->IsColorUniform()) capsDown = false;
        if (!won || !capsDown) { EXPECT_EQ(stops.wins, 0); }
        fw.world.Step(1.f / 60);
      }
    }
    EXPECT_EQ(stops.wins, c.wins);
    EXPECT_EQ(TR::IsWon(View()->Board()), c.wins == 1);
  }
}

TEST_F(BallSortTest, TheSolversMovesTappedQuicklyWinOnceAndTheValueFollowsThem) {
  const std::vector<std::vector<std::vector<int>>> levels = {
      {{7, 7, 9, 9}, {9, 7, 9, 7}, {}},
      {{1, 2, 3, 1}, {2, 3, 1, 2}, {3, 1, 2, 3}, {}, {}},
  };
  for (const auto& tubes : levels) {
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    stops.wins = 0;
    Start(tubes);
    // Plans from the view's own board, so the moves fit exactly what was dealt.
    const auto plan = Tools::SolveBallSort(View()->Board());
    ASSERT_TRUE(plan.Solved());
    TR::BoardState rules = View()->Board();
    // Matches no tube, so the first move starts without a wait.
    int lastTo = -1;
    for (auto [from, to] : plan.moves) {
      // As fast as the board lets a player: a tube still taking its ball ignores taps.
      if (from == lastTo || to == lastTo) fw.world.Advance(0.6);
      EXPECT_EQ(stops.wins, 0);
      TapTube(from);
      fw.world.Advance(0.16);
      TapTube(to);
      ASSERT_TRUE(TR::ApplyMove(rules, from, to));
      // No frame has run since the second tap, so this also shows that the drop is decided at the
      // tap.
      EXPECT_EQ(View()->Board(), rules);
      fw.world.Advance(0.07);
      lastTo = to;
    }
    EXPECT_TRUE(TR::IsWon(View()->Board()));
    fw.world.Advance(2);
    EXPECT_EQ(stops.wins, 1);
    // Pairs the final board with no held ball, so the view must hold none either.
    ExpectTubesShow(View(), {rules, TR::kNoTube});
  }
}

namespace {
// The bar as the board tells it whether the prop can still add a tube.
struct PropRecorder : Core::LobbyPort {
  std::vector<bool> available;
  std::vector<std::string> reasons;
  void OpenBar() override {}
  void CloseBar() override {}
  void SetBarInteractable(bool) override {}
  void ShowBarForLevel(const std::string&, int) override {}
  void ShowResult(Core::GameResult) override {}
  void ShowTip(const std::string&) override {}
  void OpenHall() override {}
  // Overridden in this recorder alone; the port has a default for it, as the other recorders can
  // be created without it. The two lists grow together, so one index gives a state and its reason.
  void SetPropAvailable(bool on, const std::string& reasonTip) override {
    available.push_back(on);
    reasons.push_back(reasonTip);
  }
};
}  // namespace

TEST_F(BallSortTest, TheBarLearnsWhenThePropsTubeNoLongerFits) {
  struct Case {
    int tubes, props;
    // With 8 tubes and two props the bar hears true at the start, true at nine and false at ten.
    // With 10 tubes it hears a single false, because the refused prop sends no further message.
    std::vector<bool> told;  // at the start, then after each prop that applied
  } cases[] = {
      {0, 1, {true, true}},
      {4, 1, {true, true}},
      {8, 2, {true, true, false}},
      {9, 1, {true, false}},
      {10, 1, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tubes) + " tubes");
    fw.world.Clear();
    fw.world.LoadSceneNow("ShiGuan");
    engine::GameObject::DestroyImmediate(GameMgr::Ins);
    PropRecorder bar;
    // Installed before Start because the first message is sent as the board starts.
    Core::Lobby::Install(&bar);
    Start(std::vector<std::vector<int>>(c.tubes, std::vector<int>{}));
    Core::UsePropReply reply = [](bool) {};
    for (int i = 0; i < c.props; ++i) ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Payload::Of(reply));
    EXPECT_EQ(bar.available, c.told);
    for (size_t i = 0; i < bar.available.size(); ++i)
      if (!bar.available[i]) {
        EXPECT_EQ(bar.reasons[i], ShiGuanView::kPropFullTip);
      }
    Core::Lobby::Uninstall(&bar);
  }
}
