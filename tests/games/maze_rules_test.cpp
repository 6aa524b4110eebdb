// The maze rules on small fixture maps: grid building, linking, sliding, the swipe search, the
// route search and hint, the camera fit, the wall pieces and the Tiled map form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "games/maze/LevelMap.h"
#include "games/maze/MazeRules.h"
#include "games/maze/ShortestPathRSA.h"

namespace {

using namespace Labyrinth::Scripts;
namespace R = Labyrinth::Scripts::MazeRules;

// A map from rows drawn top row first: '#' wall, '.' road, ' ' no tile, 'S' start, 'E' end,
// 'p' the path tile, '?' an unknown name.
R::PaintedMap Map(const std::vector<std::string>& rows, engine::Vec3Int leftDown = {0, 0, 0}) {
  R::PaintedMap m;
  m.leftDown = leftDown;
  m.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int row = 0; row < m.height; ++row)
    for (int c = 0; c < m.width; ++c) {
      const int r = m.height - 1 - row;
      switch (rows[row][c]) {
        case '#': m.Name(c, r) = "Labyrinth_Wall_Cross"; break;
        case 'S': m.Name(c, r) = R::kStartTile; break;
        case 'E': m.Name(c, r) = R::kEndTile; break;
        case 'p': m.Name(c, r) = R::kPathTile; break;
        case '?': m.Name(c, r) = "Labyrinth_Hedge"; break;
        default: break;
      }
    }
  return m;
}

struct Built {
  std::unique_ptr<R::Grid> grid;
  MapGrid* at(int c, int r) const { return grid->At(r, c); }
};
Built Build(const std::vector<std::string>& rows) {
  Built b{R::BuildGrid(Map(rows))};
  R::AllMapGridSetNeighbor(*b.grid);
  return b;
}

class MazeRoute : public ::testing::Test {
 protected:
  engine::LogCapture log;
};

TEST(MazeGrid, ClassifiesPaintedNamesAndKeepsTheLastStartAndEnd) {
  auto m = Map({"#####",
                "#S.E#",
                "# pS#",
                "#E..#",
                "#####"}, {3, -2, 0});
  auto grid = R::BuildGrid(m);
  ASSERT_EQ(grid->rows(), 5);
  ASSERT_EQ(grid->columns(), 5);
  EXPECT_EQ(grid->At(2, 1)->type, GridType::Road);  // no tile
  EXPECT_EQ(grid->At(2, 2)->type, GridType::Road);  // the path tile
  EXPECT_EQ(grid->At(0, 0)->type, GridType::Wall);
  // Rows from the bottom, each from the left: the start at row 3 comes after the one at row 2.
  EXPECT_EQ(grid->StartGrid->pos, (engine::Vec3{4, 1, 0}));
  EXPECT_EQ(grid->EndGrid->pos, (engine::Vec3{6, 1, 0}));
  EXPECT_EQ(grid->At(1, 1)->type, GridType::End);  // the earlier end keeps its kind
  EXPECT_EQ(grid->At(1, 1)->pos, (engine::Vec3{4, -1, 0}));
}

TEST(MazeGrid, LinksOpenCellsRightLeftUpDownAndWallsNot) {
  auto b = Build({"#####",
                  "#.#.#",
                  "#S..#",
                  "#####"});
  MapGrid* cell = b.at(2, 1);  // wall above, roads left and right, wall below
  ASSERT_EQ(cell->allNeighbor.size(), 4u);
  EXPECT_EQ(cell->allNeighbor[0].first, Dir::Right);
  EXPECT_EQ(cell->allNeighbor[1].first, Dir::Left);
  EXPECT_EQ(cell->allNeighbor[2].first, Dir::Up);
  EXPECT_EQ(cell->allNeighbor[3].first, Dir::Down);
  EXPECT_TRUE(b.at(0, 0)->allNeighbor.empty());
  EXPECT_FALSE(cell->IsCorner());
  EXPECT_TRUE(b.at(3, 1)->CanMoveGrid().size() == 2);  // a bend is no junction
  EXPECT_FALSE(b.at(3, 1)->IsCorner());
}

TEST(MazeGrid, CanMoveGridListsTheLeftCellBeforeUpAndDown) {
  auto b = Build({"#####",
                  "##.##",
                  "#..##",
                  "##.##",
                  "#####"});
  auto open = b.at(2, 2)->CanMoveGrid();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0], b.at(1, 2));
  EXPECT_EQ(open[1], b.at(2, 3));
  EXPECT_EQ(open[2], b.at(2, 1));
  EXPECT_TRUE(b.at(2, 2)->IsCorner());
}

TEST(MazeGrid, RefusesBadMapsWithReasons) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string expect;
  };
  const Case cases[] = {
      {"unknown tile", {"#####", "#S?E#", "#####"}, "unknown tile \"Labyrinth_Hedge\""},
      {"open border", {"#####", "S..E#", "#####"}, "border cell (0, 1) is open"},
      {"empty border", {"## ##", "#S.E#", "#####"}, "border cell (2, 2) is open (no tile)"},
      {"no start", {"#####", "#..E#", "#####"}, "no start tile"},
      {"no end", {"#####", "#S..#", "#####"}, "no end tile"},
  };
  for (const auto& c : cases) {
    auto errors = R::CheckPaintedMap(Map(c.rows));
    ASSERT_FALSE(errors.empty()) << c.what;
    bool found = false;
    for (const auto& e : errors) found |= e.find(c.expect) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << errors[0];
  }
  EXPECT_TRUE(R::CheckPaintedMap(Map({"#####", "#S.E#", "#####"})).empty());
}

TEST_F(MazeRoute, SlideRunsAlongACorridorAndStopsAtAJunctionOrDeadEnd) {
  auto b = Build({"#######",
                  "#...#.#",
                  "#.#.#.#",
                  "#S#...#",
                  "###.###",
                  "###E###",
                  "#######"});
  // From the start up, round the bend and down to the junction at (3, 3).
  auto path = R::Slide(*b.at(1, 3), Dir::Up);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), b.at(3, 3));
  EXPECT_EQ(path.size(), 6u);
  EXPECT_TRUE(R::Slide(*b.at(1, 3), Dir::Right).empty());  // a wall
  // From the junction right: along and up to the dead end at (5, 5).
  EXPECT_EQ(R::Slide(*b.at(3, 3), Dir::Right).back(), b.at(5, 5));
  // The end stops a slide that would run on.
  EXPECT_EQ(R::Slide(*b.at(3, 3), Dir::Down).back(), b.at(3, 1));
}

TEST(MazeSlide, StopsOnTheStartCellWhenPassingIt) {
  auto b = Build({"#######",
                  "#.S..E#",
                  "#######"});
  auto path = R::Slide(*b.at(1, 1), Dir::Right);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path.back(), b.at(2, 1));
}

TEST(MazeSwipes, FewestSwipesOverStopCellsAndUnreachableEnd) {
  auto b = Build({"#######",
                  "#...#.#",
                  "#.#.#.#",
                  "#S#...#",
                  "###.###",
                  "###E###",
                  "#######"});
  auto plan = R::SolveSwipes(*b.at(1, 3));
  ASSERT_TRUE(plan.reachable);
  EXPECT_EQ(plan.swipes, (std::vector<Dir>{Dir::Up, Dir::Down}));
  EXPECT_EQ(plan.stops.back(), b.at(3, 1));

  auto walled = Build({"#######",
                       "#S.#.E#",
                       "#######"});
  auto none = R::SolveSwipes(*walled.at(1, 1));
  EXPECT_FALSE(none.reachable);
  EXPECT_EQ(none.stopCells, 2);
}

TEST_F(MazeRoute, RouteSearchTakesTheFirstWayInRightLeftUpDownOrder) {
  // Both ways from the start lead to the end; the search goes right first.
  auto b = Build({"#####",
                  "#...#",
                  "#S#E#",
                  "#...#",
                  "#####"});
  auto route = FindRoute(b.at(1, 2));
  ASSERT_FALSE(route.empty());
  EXPECT_EQ(route.front(), b.at(1, 2));
  EXPECT_EQ(route.back(), b.at(3, 2));
  // Right is a wall, so Up comes before Down.
  EXPECT_EQ(route[1], b.at(1, 3));
  EXPECT_TRUE(log.Contains("寻路算法结束"));

  auto walled = Build({"#######", "#S.#.E#", "#######"});
  EXPECT_TRUE(FindRoute(walled.at(1, 1)).empty());
}

TEST_F(MazeRoute, HintEndsOnTheSecondJunctionAheadNotCountingTheOneStoodOn) {
  // A corridor with three junctions (x) before the end.
  auto b = Build({"###########",
                  "##.#.#.####",
                  "#S.......E#",
                  "##.#.#.####",
                  "###########"});
  const engine::Vec3 off{0.5f, 0.5f, 0};
  auto fromStart = R::HintPoints(FindRoute(b.at(1, 2)), off);
  ASSERT_EQ(fromStart.size(), 4u);  // S, (2,2) junction, (3,2), (4,2) junction
  EXPECT_EQ(fromStart.back(), (engine::Vec3{4.5f, 2.5f, 0}));
  // Standing on the junction (2, 2): it does not count.
  auto fromJunction = R::HintPoints(FindRoute(b.at(2, 2)), off);
  EXPECT_EQ(fromJunction.back(), (engine::Vec3{6.5f, 2.5f, 0}));
  // Fewer than two junctions left: the hint runs to the end.
  auto nearEnd = R::HintPoints(FindRoute(b.at(6, 2)), off);
  EXPECT_EQ(nearEnd.back(), (engine::Vec3{9.5f, 2.5f, 0}));
  EXPECT_EQ(R::NeedStepCount(FindRoute(b.at(1, 2))), 4);
}

TEST(MazeCamera, FitOfAnElevenByFifteenMap) {
  auto fit = R::FitCamera({0, 0, 0}, {10, 14, 0});
  EXPECT_EQ(fit.mapSize, (engine::Vec3Int{11, 15, 0}));
  EXPECT_FLOAT_EQ(fit.cameraPosX, 5.5f);
  EXPECT_FLOAT_EQ(fit.cameraPosY, 7.5f);
  EXPECT_FLOAT_EQ(fit.cameraSize, 15.f);
  EXPECT_NEAR(R::FigureScale(fit.cameraSize), 0.79f, 1e-5);
  EXPECT_EQ(R::MapBGScale({0, 0, 0}, {10, 14, 0}), (engine::Vec3{10, 14, 1}));
}

TEST(MazeWalls, PieceAndTurnFollowTheNeighbours) {
  struct Case {
    unsigned sides;
    const char* piece;
  };
  const Case cases[] = {
      {R::kRight | R::kLeft, "Labyrinth_Wall_Hor"},     {R::kUp | R::kDown, "Labyrinth_Wall_Ver"},
      {R::kRight | R::kDown, "Labyrinth_Wall_0"},       {R::kUp | R::kRight, "Labyrinth_Wall_90"},
      {R::kLeft | R::kUp, "Labyrinth_Wall_180"},        {R::kDown | R::kLeft, "Labyrinth_Wall_270"},
      {R::kRight, "Labyrinth_ShortWall_0"},             {R::kDown, "Labyrinth_ShortWall_270"},
      {R::kRight | R::kLeft | R::kDown, "Labyrinth_TWall_0"},
      {R::kRight | R::kLeft | R::kUp, "Labyrinth_TWall_180"},
      {R::kRight | R::kUp | R::kLeft | R::kDown, "Labyrinth_Wall_Cross"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(R::WallPieceFor(c.sides), c.piece) << c.sides;

  auto m = Map({"#####",
                "#S#E#",
                "#...#",
                "#####"});
  R::DeriveWallPieces(m);
  EXPECT_EQ(m.Name(0, 3), "Labyrinth_Wall_0");   // top-left corner: right and down
  EXPECT_EQ(m.Name(2, 3), "Labyrinth_TWall_0");  // top middle: left, right, down
  EXPECT_EQ(m.Name(2, 2), "Labyrinth_ShortWall_90");
  EXPECT_EQ(m.Turn(2, 2), 1);
  EXPECT_EQ(m.Name(4, 0), "Labyrinth_Wall_180");
  EXPECT_TRUE(R::CheckWallPieces(m).empty());
  m.Name(2, 2) = "Labyrinth_ShortWall_0";
  m.Turn(2, 2) = 0;
  auto errors = R::CheckWallPieces(m);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("(2, 2)"), std::string::npos);
}

TEST(MazeSkin, SuffixesOfThePaintedNames) {
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_TWall_270", 2), "Sprite/Labyrinth/Labyrinth_Style2_TWall");
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_Wall_90", 1), "Sprite/Labyrinth/Labyrinth_Style1_CornerWall");
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_Wall_Ver", 1), "Sprite/Labyrinth/Labyrinth_Style1_Wall");
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_End", 1), "Sprite/Labyrinth/Labyrinth_Style1_End");
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_Start", 1), "");
  EXPECT_EQ(R::SkinSpritePath("Labyrinth_Path", 1), "");
}

}  // namespace
