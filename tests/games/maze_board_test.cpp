// The maze components on fixture maps: the board's set-up from a template, the figure's slide, the
// trail, the hint and the swipe reading, each without the lobby or a shipped map.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AudioMgr.h"
#include "core/Events.h"
#include "core/framework_fixture.h"
#include "engine/log.h"
#include "engine/world2d/camera.h"
#include "engine/world2d/line_renderer.h"
#include "engine/world2d/sprite_renderer.h"
#include "engine/world2d/tilemap.h"
#include "games/maze/BattleArea.h"
#include "games/maze/HintPath.h"
#include "games/maze/InputMgr.h"
#include "games/maze/LabyrinthScene.h"
#include "games/maze/LevelMap.h"
#include "games/maze/MapEditor.h"
#include "games/maze/MovePath.h"
#include "games/maze/Role.h"

namespace {

using namespace Labyrinth::Scripts;
namespace R = Labyrinth::Scripts::MazeRules;
using Core::ZefGL;

constexpr float kFrame = 1.f / 60;

// A template from rows drawn top row first ('#' wall, '.' no tile, 'p' path tile, 'S', 'E'), with
// its walls given the pieces their neighbours ask for and every placed object.
LevelMap Template(const std::vector<std::string>& rows) {
  LevelMap map;
  auto& m = map.layer;
  m.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int row = 0; row < m.height; ++row)
    for (int c = 0; c < m.width; ++c) {
      const int r = m.height - 1 - row;
      const char ch = rows[row][c];
      m.Name(c, r) = ch == '#' ? "Labyrinth_Wall_Cross" : ch == 'S' ? R::kStartTile : ch == 'E' ? R::kEndTile
                                                       : ch == 'p' ? R::kPathTile : "";
    }
  R::DeriveWallPieces(m);
  map.mapPos_RightUp = {m.width - 1, m.height - 1, 0};
  for (const auto& name : RequiredObjects()) map.objects.push_back({name, "", {}, 0});
  return map;
}

class MazeBoard : public ::testing::Test {
 protected:
  MazeBoard() { ZefGL::AudioMgr().OnInit(); }

  BattleArea* SetUp(const std::vector<std::string>& rows, int style = 1) {
    area = InstantiateBattleArea(Template(rows), nullptr);
    Model::LevelParamData row;
    row.LevelID = 1;
    row.SkinStyleID = style;
    const auto payload = Core::Payload::Of(row);
    area->OnInit(payload);
    // The figure hears the game start that set the board up.
    ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, payload);
    return area;
  }
  Role* role() { return area->role.get(); }
  MapGrid* At(int c, int r) { return area->Cell(r, c); }
  void Run(float seconds) { fw.world.Advance(seconds, kFrame); }
  void RunUntilIdle() {
    for (int i = 0; i < 600 && role()->CurState == State::Moving; ++i) fw.world.Step(kFrame);
  }

  testing_support::Framework fw;
  BattleArea* area = nullptr;
  engine::LogCapture log;
};

const std::vector<std::string> kCorridor = {
    "#########",
    "#S.p...E#",
    "#########"};

TEST_F(MazeBoard, SetUpReskinsTheWallsClearsStartAndPathAndFitsTheCamera) {
  SetUp({"#####",
         "#S.E#",
         "#p###",
         "#.###",
         "#####"}, 2);
  auto* tm = area->_mapEditor->tilemap.get();
  EXPECT_EQ(tm->GetTile({1, 3}), nullptr);  // the start is not drawn
  EXPECT_EQ(tm->GetTile({1, 2}), nullptr);  // the painted path is cleared
  ASSERT_NE(tm->GetTile({3, 3}), nullptr);  // the end keeps a tile with the style's picture
  EXPECT_EQ(tm->GetTile({3, 3})->sprite->path, "Sprite/Labyrinth/Labyrinth_Style2_End");
  // The top-left corner joins right and down: the corner picture, unturned.
  EXPECT_EQ(tm->GetTile({0, 4})->name, "Labyrinth_Wall_0");
  EXPECT_EQ(tm->GetTile({0, 4})->sprite->path, "Sprite/Labyrinth/Labyrinth_Style2_CornerWall");
  EXPECT_EQ(tm->GetQuarterTurns({0, 4}), 0);
  EXPECT_EQ(tm->GetQuarterTurns({4, 0}), 2);  // bottom-right joins left and up: turned twice
  EXPECT_EQ(At(1, 3)->type, GridType::Start);
  EXPECT_EQ(area->StartGrid, At(1, 3));
  EXPECT_EQ(area->EndGrid, At(3, 3));

  auto* cam = area->_mapEditor->battleCamera.get();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 9.f);
  EXPECT_EQ(cam->transform().localPosition(), (engine::Vec3{2.5f, 2.5f, -15}));
  EXPECT_EQ(area->mapBG->transform().localScale(), (engine::Vec3{4, 4, 1}));
  const float s = 1 - 0.014f * 9;
  EXPECT_NEAR(role()->spriteRenderer->transform().localScale().x, s, 1e-5);
  EXPECT_EQ(area->objEnd->transform().localPosition(), (engine::Vec3{3.5f, 3.5f, -9}));
  EXPECT_EQ(role()->spriteRenderer->sprite()->path, "Sprite/Labyrinth/Labyrinth_Style2_Role");
  EXPECT_TRUE(log.Contains("RedressCameraPos"));
}

TEST_F(MazeBoard, EndMarkerPulsesUntilTheBoardGoes) {
  SetUp(kCorridor);
  engine::TweenPtr pulse = area->endScaleTweener;
  ASSERT_TRUE(pulse && pulse->IsActive());
  Run(3.5);
  const float s = 1 - 0.014f * 13;
  const float x = area->objEnd->transform().localScale().x;
  EXPECT_GT(x, s);  // halfway back from 1.1 s after 3.5 s of a 1 s yoyo
  EXPECT_LT(x, 1.1f * s);
  engine::GameObject::Destroy(area->gameObject());
  Run(0.1);
  EXPECT_FALSE(pulse->IsActive());
}

TEST_F(MazeBoard, OneSwipeSlidesToTheEndCellByCellAndWins) {
  SetUp(kCorridor);
  int wins = 0;
  ZefGL::Sys().RegHandler(Core::EGameLife::OnGameStop, Core::Handler::Keyed(this, "stop", [&](const Core::Payload& p) {
    wins += p.Get<0, Core::GameResult>() == Core::GameResult::Win;
  }));
  role()->OnTouchInput(Dir::Left);  // a wall: nothing
  EXPECT_EQ(role()->CurState, State::Idle);
  role()->OnTouchInput(Dir::Right);
  EXPECT_EQ(role()->CurState, State::Moving);
  Run(0.08f * 3);
  role()->OnTouchInput(Dir::Left);  // during a move: ignored, not queued
  Run(0.08f * 3 - 0.02f);
  EXPECT_EQ(role()->CurState, State::Moving);  // six cells take 0.48 s
  Run(0.06f);
  EXPECT_EQ(role()->CurState, State::Idle);
  EXPECT_EQ(role()->CurMapGrid, At(7, 1));
  EXPECT_EQ(role()->transform().localPosition(), (engine::Vec3{7, 1, 0}));
  EXPECT_EQ(wins, 1);
  EXPECT_FALSE(role()->isPlaying);
  role()->OnTouchInput(Dir::Left);  // after the win: nothing moves
  EXPECT_EQ(role()->CurState, State::Idle);
  ZefGL::Sys().UnRegHandler(Core::EGameLife::OnGameStop, Core::Handler::Keyed(this, "stop", nullptr));
}

int ClicksPlaying() {
  int n = 0;
  for (auto& r : ZefGL::AudioMgr().playing())
    if (auto* src = r.get(); src && src->source().clip() && src->source().isPlaying())
      n += std::filesystem::path(src->source().clip()->name()).stem() == "Click";
  return n;
}

TEST_F(MazeBoard, ClickSoundsOnceWhenTheSlideStops) {
  SetUp({"#######",
         "#S....#",
         "#####.#",
         "#E....#",
         "#######"});
  role()->OnTouchInput(Dir::Right);  // along, round two bends and back to the end: one slide
  Run(0.2f);
  EXPECT_EQ(role()->CurState, State::Moving);
  EXPECT_EQ(ClicksPlaying(), 0);
  RunUntilIdle();
  EXPECT_EQ(role()->CurMapGrid, At(1, 1));  // the corridor runs on to the end cell
  Run(3 * kFrame);                          // the sound's clip loads in the next frame
  EXPECT_EQ(ClicksPlaying(), 1);
}

TEST_F(MazeBoard, ASlideBackOverTheStartStopsOnIt) {
  SetUp({"#######",
         "#..S.E#",
         "#######"});
  role()->OnTouchInput(Dir::Left);
  RunUntilIdle();
  EXPECT_EQ(role()->CurMapGrid, At(1, 1));
  role()->OnTouchInput(Dir::Right);
  RunUntilIdle();
  EXPECT_EQ(role()->CurMapGrid, At(3, 1));  // stopped on the start, not run on to the end
}

TEST_F(MazeBoard, DestroyingTheBoardMidSlideStopsTheFigure) {
  SetUp(kCorridor);
  role()->OnTouchInput(Dir::Right);
  Run(0.1f);
  engine::Ref<Role> r(role());
  engine::GameObject::Destroy(area->gameObject());
  Run(1.0f);  // under the sanitizers a step of a destroyed figure would be caught here
  EXPECT_FALSE(r);
}

TEST_F(MazeBoard, TrailTurnsAreAddedAndDroppedWhenComingBackThroughTheLastOne) {
  SetUp(kCorridor);
  MovePath* path = area->movePath.get();
  EXPECT_FLOAT_EQ(path->lrCorner->startWidth, 0.2f);
  EXPECT_EQ(path->lrCorner->numCornerVertices, 90);
  EXPECT_EQ(path->lrRealTime->numCapVertices, 90);
  EXPECT_EQ(path->lrCorner->color(), MaterialColor("Material/Labyrinth_MovePath_Style1"));
  path->OnMoveCorner({3, 1, 0});
  path->OnMoveCorner({3, 4, 0});
  EXPECT_EQ(path->lrCorner->GetPositions(),
            (std::vector<engine::Vec3>{{1.5f, 1.5f, 0}, {3.5f, 1.5f, 0}, {3.5f, 4.5f, 0}}));
  path->OnMoveUpdate({5, 4, 0});
  EXPECT_EQ(path->lrRealTime->GetPositions(), (std::vector<engine::Vec3>{{3.5f, 4.5f, 0}, {5.5f, 4.5f, 0}}));
  path->OnMoveCorner({3, 4, 0});  // back through the last turn
  EXPECT_EQ(path->allPoint, (std::vector<engine::Vec3>{{3.5f, 1.5f, 0}}));
  EXPECT_EQ(path->lrCorner->positionCount(), 2);
}

TEST_F(MazeBoard, HintIsRefusedWhileSlidingAndWhenNoWayLeadsToTheEnd) {
  SetUp({"#######",
         "#S..#E#",
         "#######"});
  HintPath* hint = area->hintPath.get();
  std::vector<bool> replies;
  auto ask = [&] {
    hint->OnUseProp(Core::Payload::Of(Core::UsePropReply([&](bool ok) { replies.push_back(ok); })));
  };
  role()->OnTouchInput(Dir::Right);
  ask();
  RunUntilIdle();
  ask();  // the end is walled off: the prop is kept
  EXPECT_EQ(replies, (std::vector<bool>{false, false}));
  EXPECT_EQ(hint->lineRenderer->positionCount(), 0);
}

TEST_F(MazeBoard, HintRunsToTheSecondJunctionAndClearsOnlyOnItsLastPoint) {
  SetUp({"###########",
         "##.#.#.####",
         "#S.......E#",
         "##.#.#.####",
         "###########"});
  HintPath* hint = area->hintPath.get();
  bool used = false;
  hint->OnUseProp(Core::Payload::Of(Core::UsePropReply([&](bool ok) { used = ok; })));
  EXPECT_TRUE(used);
  EXPECT_FLOAT_EQ(hint->lineRenderer->startWidth, 0.15f);
  EXPECT_EQ(hint->lineRenderer->numCornerVertices, 1);
  EXPECT_EQ(hint->lineRenderer->GetPositions(),
            (std::vector<engine::Vec3>{{1.5f, 2.5f, 0}, {2.5f, 2.5f, 0}, {3.5f, 2.5f, 0}, {4.5f, 2.5f, 0}}));
  hint->OnMoveOneGridEnd({2, 2, 0});
  EXPECT_EQ(hint->lineRenderer->positionCount(), 4);
  hint->OnMoveOneGridEnd({4, 2, 0});
  EXPECT_EQ(hint->lineRenderer->positionCount(), 0);
}

TEST(MazeInput, SwipesNeedMoreThanFiftyPixelsAndTiesAreVertical) {
  struct Case {
    engine::Vec3 up;
    std::optional<Dir> dir;
  };
  const Case cases[] = {
      {{50, 0, 0}, std::nullopt}, {{0, -50, 0}, std::nullopt}, {{51, 0, 0}, Dir::Right},
      {{-80, 30, 0}, Dir::Left},  {{10, 60, 0}, Dir::Up},      {{40, -40, 0}, Dir::Down},
      {{-40, 40, 0}, Dir::Up},
  };
  for (const auto& c : cases) EXPECT_EQ(InputMgr::SwipeDir({0, 0, 0}, c.up), c.dir) << c.up.x << "," << c.up.y;
}

}  // namespace
