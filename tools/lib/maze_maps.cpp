// The maze generator (growing tree with loops) and the checker of shipped maps.
#include "tools/lib/maze_maps.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/random.h"
#include "games/maze/MazeRules.h"
#include "games/maze/ShortestPathRSA.h"

namespace Tools {
namespace {

using Labyrinth::Scripts::GridType;
using Labyrinth::Scripts::LevelMap;
using Labyrinth::Scripts::PlacedObject;
namespace Rules = Labyrinth::Scripts::MazeRules;

constexpr const char* kWall = "Labyrinth_Wall_Cross";  // any wall; pieces are derived afterwards

// A cell outside the map does not count as a wall.
bool IsWall(const Rules::PaintedMap& m, int c, int r) {
  return m.Inside(c, r) && Rules::KindOfTile(m.Name(c, r)) == GridType::Wall;
}

// Carves rooms at odd cells. Picking the newest cell most of the time gives long corridors; the
// rest random cells, so branches come off the main way too.
void Carve(Rules::PaintedMap& m) {
  // Room (x, y) sits at cell (2x + 1, 2y + 1), so a width of 21 gives 10 rooms across, at columns
  // 1 to 19, and the outer border is never opened.
  const int rw = (m.width - 1) / 2, rh = (m.height - 1) / 2;
  std::vector<bool> seen(static_cast<size_t>(rw) * rh, false);
  std::vector<std::pair<int, int>> active;
  auto visit = [&](int x, int y) {
    seen[static_cast<size_t>(y) * rw + x] = true;
    m.Name(2 * x + 1, 2 * y + 1) = "";
    active.emplace_back(x, y);
  };
  // The upper bound of Range is treated as exclusive here and below, where its results serve as
  // indices.
  visit(engine::Random::Range(0, rw), engine::Random::Range(0, rh));
  const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!active.empty()) {
    const int pick = engine::Random::Range(0, 100) < 75 ? static_cast<int>(active.size()) - 1
                                                        : engine::Random::Range(0, static_cast<int>(active.size()));
    // A copy, not a reference: visit() below appends to `active`, which may move its storage.
    auto [x, y] = active[pick];
    std::vector<int> open;
    for (int k = 0; k < 4; ++k) {
      const int nx = x + d[k][0], ny = y + d[k][1];
      if (nx >= 0 && ny >= 0 && nx < rw && ny < rh && !seen[static_cast<size_t>(ny) * rw + nx]) open.push_back(k);
    }
    // A room with no unseen neighbour is finished. As each room is visited once, through one
    // opened wall, the result is a tree with exactly one way between any two rooms.
    if (open.empty()) {
      active.erase(active.begin() + pick);
      continue;
    }
    const int k = open[engine::Random::Range(0, static_cast<int>(open.size()))];
    // Opens the cell between the two rooms: going right from room x = 2 clears column 6, and the
    // next room is at column 7.
    m.Name(2 * x + 1 + d[k][0], 2 * y + 1 + d[k][1]) = "";
    visit(x + d[k][0], y + d[k][1]);
  }
}

// Opens `count` inner walls between two rooms, never leaving a pillar without a wall beside it.
void AddLoops(Rules::PaintedMap& m, int count) {
  // Walls with exactly one odd coordinate, which lie between two rooms: (2, 1) separates (1, 1)
  // and (3, 1), while (2, 2) is a pillar.
  std::vector<std::pair<int, int>> walls;
  for (int r = 1; r < m.height - 1; ++r)
    for (int c = 1; c < m.width - 1; ++c)
      if (IsWall(m, c, r) && ((c % 2 == 1) != (r % 2 == 1))) walls.emplace_back(c, r);
  // Only a wall that stays open counts. Each pass removes one from the list, so the loop ends even
  // when `count` cannot be reached.
  for (int n = 0; n < count && !walls.empty();) {
    const int i = engine::Random::Range(0, static_cast<int>(walls.size()));
    auto [c, r] = walls[i];
    walls.erase(walls.begin() + i);
    m.Name(c, r) = "";
    bool lone = false;
    // An even column means the rooms lie left and right, so the pillars at the wall's ends are
    // above and below; otherwise they are left and right.
    for (auto [pc, pr] : c % 2 == 0 ? std::vector<std::pair<int, int>>{{c, r - 1}, {c, r + 1}}
                                    : std::vector<std::pair<int, int>>{{c - 1, r}, {c + 1, r}})
      lone |= Rules::WallNeighbourSides(m, pc, pr) == 0;
    // Closed again and not tried later. Walls beside a pillar only become fewer, so a later try
    // would fail too.
    if (lone) m.Name(c, r) = kWall;
    else ++n;
  }
}

// Builds one complete map from the current random sequence and reports through `swipes` how many
// swipes its end needs, by which GenerateMaze ranks it.
LevelMap Candidate(const MazeRequest& request, int* swipes) {
  LevelMap map;
  Rules::PaintedMap& m = map.layer;
  m.Resize(request.width, request.height);
  std::fill(m.names.begin(), m.names.end(), kWall);
  Carve(m);
  // Feeds the integer division below: a 21 x 21 map has 100 rooms, giving no loops at difficulty 1
  // and 10 at difficulty 10.
  const int rooms = ((request.width - 1) / 2) * ((request.height - 1) / 2);
  // A few loops at higher difficulty: more junctions to choose at, while it still reads as a maze.
  AddLoops(m, rooms * (request.difficulty - 1) / 90);
  m.Name(1, 1) = Rules::kStartTile;

  // The end goes on the dead end farthest from the start in swipes (a dead end already stops a
  // slide, so putting the end there changes no other slide).
  std::unique_ptr<Rules::Grid> grid = Rules::BuildGrid(m);
  // Links the cells to their neighbours, which has to happen before the exits are counted and the
  // swipes solved.
  Rules::AllMapGridSetNeighbor(*grid);
  int best = -1, bc = 0, br = 0;
  for (int r = 1; r < m.height - 1; ++r)
    for (int c = 1; c < m.width - 1; ++c) {
      // At takes row then column, the reverse of Name on the painted map.
      auto* cell = grid->At(r, c);
      if (cell->type != GridType::Road || cell->CanMoveGrid().size() != 1) continue;
      // The end is tried on the shared grid and taken back after solving, so each dead end is
      // judged with no other end present and the grid need not be rebuilt.
      cell->type = GridType::End;
      const int n = Rules::SolveSwipes(*grid->StartGrid).swipes.size();
      cell->type = GridType::Road;
      // Strictly greater, so the first of equal dead ends in scan order wins.
      if (n > best) best = n, bc = c, br = r;
    }
  m.Name(bc, br) = Rules::kEndTile;
  // Done once the layout is final, because until now every wall carries the same placeholder
  // piece.
  Rules::DeriveWallPieces(m);
  *swipes = best;

  map.mapPos_LeftDown = {0, 0, 0};
  map.mapPos_RightUp = {request.width - 1, request.height - 1, 0};
  const auto fit = Rules::FitCamera(map.mapPos_LeftDown, map.mapPos_RightUp);
  auto route_grid = Rules::BuildGrid(m);
  Rules::AllMapGridSetNeighbor(*route_grid);
  // Taken from a second grid, built after the end tile was painted. CheckMazeMap works the number
  // out the same way and rejects a map whose stored value differs.
  map.NeedStepCount = Rules::NeedStepCount(Labyrinth::Scripts::FindRoute(route_grid->StartGrid));
  auto at = [](float x, float y) { return engine::Vec3{x, y, 0}; };
  map.objects = {
      {"battleCamera", "Camera", at(fit.cameraPosX, fit.cameraPosY), 0},
      {"不要操作/MapBG", "Sprite", at(fit.cameraPosX, fit.cameraPosY), -10},
      {"movePath", "Line", at(0, 0), 5},
      {"hintPath", "Line", at(0, 0), 6},
      {"objEnd", "Sprite", at(bc + 0.5f, br + 0.5f), 8},
      {"role", "Role", at(1, 1), 10},
  };
  return map;
}

}  // namespace

LevelMap GenerateMaze(const MazeRequest& request) {
  // Odd sizes leave a wall on both sides of the rooms at odd cells; 5 x 5 is a maze of 2 x 2
  // rooms.
  if (request.width < 5 || request.height < 5 || request.width % 2 == 0 || request.height % 2 == 0)
    throw std::invalid_argument("a maze is odd by odd cells, at least 5 x 5");
  if (request.difficulty < 1 || request.difficulty > 10) throw std::invalid_argument("difficulty is 1 ... 10");
  // Seeded once, before the loop: the same request repeats the same maze, while each candidate
  // draws on from where the last one stopped and so can differ.
  engine::Random::Seed(request.seed);
  LevelMap best;
  int bestSwipes = -1;
  // From 4 candidates at difficulty 1 to 22 at difficulty 10; the one needing the most swipes is
  // kept, the earliest on a tie.
  for (int i = 0; i < 2 + 2 * request.difficulty; ++i) {
    int swipes = 0;
    LevelMap m = Candidate(request, &swipes);
    if (swipes > bestSwipes) {
      bestSwipes = swipes;
      best = std::move(m);
    }
  }
  return best;
}

MazeReport CheckMazeMap(const LevelMap& map) {
  MazeReport rep;
  const Rules::PaintedMap region = map.Region();
  rep.width = region.width;
  rep.height = region.height;
  rep.errors = Rules::CheckPaintedMap(region);
  // The steps below build and solve a grid, so they run only on a region that passed the basic
  // check.
  if (!rep.ok()) return rep;
  int starts = 0, ends = 0;
  for (const auto& n : region.names) {
    starts += n == Rules::kStartTile;
    ends += n == Rules::kEndTile;
  }
  if (starts != 1) rep.errors.push_back("the map holds " + std::to_string(starts) + " start tiles, not one");
  if (ends != 1) rep.errors.push_back("the map holds " + std::to_string(ends) + " end tiles, not one");
  for (auto& e : Rules::CheckWallPieces(region)) rep.errors.push_back(e);

  std::unique_ptr<Rules::Grid> grid = Rules::BuildGrid(region);
  Rules::AllMapGridSetNeighbor(*grid);
  for (int r = 0; r < grid->rows(); ++r)
    for (int c = 0; c < grid->columns(); ++c) rep.junctions += grid->At(r, c)->IsCorner();
  const Rules::SwipePlan plan = Rules::SolveSwipes(*grid->StartGrid);
  rep.stopCells = plan.stopCells;
  if (!plan.reachable) rep.errors.push_back("the end cannot be reached from the start by swiping");
  rep.swipes = static_cast<int>(plan.swipes.size());
  const auto route = Labyrinth::Scripts::FindRoute(grid->StartGrid);
  if (route.empty()) rep.errors.push_back("the route search finds no way to the end");
  rep.needStepCount = Rules::NeedStepCount(route);
  // Catches a map whose tiles were changed without its stored step count.
  if (map.NeedStepCount != rep.needStepCount)
    rep.errors.push_back("NeedStepCount is " + std::to_string(map.NeedStepCount) + " but the route gives " +
                         std::to_string(rep.needStepCount));

  const auto fit = Rules::FitCamera(map.mapPos_LeftDown, map.mapPos_RightUp);
  rep.cameraSize = fit.cameraSize;
  rep.figureScale = Rules::FigureScale(fit.cameraSize);
  // Written as a negated comparison so that NaN is reported too; a plain <= 0 would let it pass.
  if (!(fit.cameraSize > 0)) rep.errors.push_back("the camera's size is not positive");
  if (!(rep.figureScale > 0)) rep.errors.push_back("the figure's scale is not positive");
  // The view is 1080 x 1920: 2 * cameraSize high, 9/16 of that wide; the bar covers its top.
  const float halfH = fit.cameraSize, halfW = fit.cameraSize * 1080.f / 1920.f;
  // Half against half: a camera size of 10 shows 5.625 cells to each side, so a map 11 wide fits
  // and one 12 wide does not.
  if (region.width / 2.f > halfW) rep.errors.push_back("the map is wider than the screen");
  // The bar takes its fraction of the full height, 2 * halfH, off the upper half alone, hence the
  // factor 2. Were the fraction 0.1, a camera size of 10 would leave 8 above the centre, enough
  // for a map 16 high.
  if (region.height / 2.f > halfH * (1 - 2 * kBarFraction))
    rep.errors.push_back("the map is too tall: its top runs under the button bar");
  return rep;
}

// Failures to open, parse or convert the file become errors in the report instead of leaving as
// exceptions.
MazeReport CheckMazeFile(const std::string& path, const std::string& levelName) {
  MazeReport rep;
  std::ifstream in(path);
  if (!in) {
    rep.errors.push_back(levelName + ": cannot read " + path);
    return rep;
  }
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    rep = CheckMazeMap(Labyrinth::Scripts::ReadLevelMap(j, levelName));
    for (auto& e : rep.errors) e = levelName + ": " + e;
  } catch (const std::exception& e) {
    // rfind with position 0 only tests whether the message starts with the level name, so the name
    // is not put in front twice.
    rep.errors.push_back(std::string(e.what()).rfind(levelName, 0) == 0 ? e.what() : levelName + ": " + e.what());
  }
  return rep;
}

}  // namespace Tools
