// The maze rules: tile tables, grid building, sliding, the swipe search, the hint and the wall pieces.
#include "games/maze/MazeRules.h"

#include <algorithm>
#include <deque>
#include <map>

namespace Labyrinth::Scripts::MazeRules {
namespace {

// The length test has to come first, because the unsigned subtraction would wrap for a shorter
// string.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Each quarter turn moves the four side bits up by one, and the top bit wraps to the bottom: 1001
// turned once is 0011. Negative turns are folded into 0 to 3 first, so -1 acts as 3.
unsigned Rotate(unsigned sides, int quarterTurns) {
  const int q = ((quarterTurns % 4) + 4) % 4;
  for (int i = 0; i < q; ++i) sides = ((sides << 1) | (sides >> 3)) & 15u;
  return sides;
}

// The sides each picture joins unturned, as the art draws them.
unsigned BaseSides(std::string_view suffix) {
  // The names are those SkinSuffix returns. Turned pieces have no entry of their own, since
  // WallSides applies the turn; any other suffix joins nothing.
  if (suffix == "Wall") return kRight | kLeft;
  if (suffix == "CornerWall") return kRight | kDown;
  if (suffix == "ShortWall") return kRight;
  if (suffix == "TWall") return kRight | kLeft | kDown;
  if (suffix == "CrossWall") return kRight | kUp | kLeft | kDown;
  return 0;
}

// The order is fixed whatever the bits, so kDown with kRight always reads "right+down".
std::string SidesText(unsigned s) {
  if (s == 0) return "no side";
  std::string out;
  const std::pair<unsigned, const char*> names[] = {{kRight, "right"}, {kUp, "up"}, {kLeft, "left"}, {kDown, "down"}};
  for (auto [bit, name] : names)
    if (s & bit) out += (out.empty() ? "" : "+") + std::string(name);
  return out;
}

// Gives tile-map coordinates, not the region's own: with leftDown (2, 1), the region's cell (0, 0)
// reads "(2, 1)".
std::string CellText(const PaintedMap& map, int c, int r) {
  return "(" + std::to_string(map.leftDown.x + c) + ", " + std::to_string(map.leftDown.y + r) + ")";
}

}  // namespace

// The order matters beyond lookup, as WriteLevelMap numbers its gids by it and WallPieceFor
// searches it from the front.
const std::vector<std::string>& KnownTileNames() {
  static const std::vector<std::string> names = {
      "Labyrinth_Start",        "Labyrinth_End",           "Labyrinth_Path",          "Labyrinth_Wall_Cross",
      "Labyrinth_ShortWall_0",  "Labyrinth_ShortWall_90",  "Labyrinth_ShortWall_180", "Labyrinth_ShortWall_270",
      "Labyrinth_TWall_0",      "Labyrinth_TWall_90",      "Labyrinth_TWall_180",     "Labyrinth_TWall_270",
      "Labyrinth_Wall_0",       "Labyrinth_Wall_90",       "Labyrinth_Wall_180",      "Labyrinth_Wall_270",
      "Labyrinth_Wall_Hor",     "Labyrinth_Wall_Ver"};
  return names;
}

bool IsKnownTile(std::string_view name) {
  const auto& n = KnownTileNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

// An unpainted cell is road. A name that fits no rule falls through to Start, which is why
// CheckPaintedMap reports unknown tiles before it asks for their kind.
GridType KindOfTile(std::string_view painted) {
  if (painted.empty() || painted == kPathTile) return GridType::Road;
  if (painted == kStartTile) return GridType::Start;
  if (painted == kEndTile) return GridType::End;
  if (painted.find("Wall") != std::string_view::npos) return GridType::Wall;
  return GridType::Start;
}

// Cross, Hor and Ver share the "Labyrinth_Wall_" prefix with the corner pieces, so they must be
// tested before it. The IsKnownTile test keeps a name such as "Labyrinth_Wall_45" from getting a
// picture.
std::string SkinSuffix(std::string_view painted) {
  if (painted == "Labyrinth_Wall_Cross") return "CrossWall";
  if (painted.starts_with("Labyrinth_ShortWall_")) return IsKnownTile(painted) ? "ShortWall" : "";
  if (painted.starts_with("Labyrinth_TWall_")) return IsKnownTile(painted) ? "TWall" : "";
  if (painted == "Labyrinth_Wall_Hor" || painted == "Labyrinth_Wall_Ver") return "Wall";
  if (painted.starts_with("Labyrinth_Wall_")) return IsKnownTile(painted) ? "CornerWall" : "";
  if (painted == kEndTile) return "End";
  return "";
}

// Labyrinth_Wall_90 in style 2 gives "Sprite/Labyrinth/Labyrinth_Style2_CornerWall"; the angle is
// left out because one picture serves all turns. The result is empty for tiles without a skin
// picture, such as the start and the path.
std::string SkinSpritePath(std::string_view painted, int32_t skinStyleID) {
  const std::string suffix = SkinSuffix(painted);
  if (suffix.empty()) return "";
  return "Sprite/Labyrinth/Labyrinth_Style" + std::to_string(skinStyleID) + "_" + suffix;
}

// Ver has no angle in its name but is the horizontal picture turned once, so it is handled first.
// Tiles that are not walls never turn, and Hor, Cross and the "_0" pieces end at 0.
int QuarterTurnsOf(std::string_view painted) {
  if (painted == "Labyrinth_Wall_Ver") return 1;
  if (painted.find("Wall") == std::string_view::npos) return 0;
  if (EndsWith(painted, "_90")) return 1;
  if (EndsWith(painted, "_180")) return 2;
  if (EndsWith(painted, "_270")) return 3;
  return 0;
}

// Returns every problem found, and an empty list means the map can be played. The two size checks
// return at once because the cell loop depends on them.
std::vector<std::string> CheckPaintedMap(const PaintedMap& map) {
  std::vector<std::string> errors;
  if (map.width < 3 || map.height < 3) {
    errors.push_back("the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                     " cells; a maze needs at least 3 x 3");
    return errors;
  }
  if (map.names.size() != static_cast<size_t>(map.width) * map.height) {
    errors.push_back("the map is not rectangular");
    return errors;
  }
  bool start = false, end = false;
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c) {
      const std::string& name = map.Name(c, r);
      if (!name.empty() && !IsKnownTile(name)) {
        errors.push_back("cell " + CellText(map, c, r) + " holds the unknown tile \"" + name + "\"");
        continue;
      }
      const GridType kind = KindOfTile(name);
      start |= kind == GridType::Start;
      end |= kind == GridType::End;
      // A closed ring of walls means that every open cell has four neighbours inside the grid. An
      // unpainted border cell counts as road and is reported too.
      const bool border = c == 0 || r == 0 || c == map.width - 1 || r == map.height - 1;
      if (border && kind != GridType::Wall)
        errors.push_back("border cell " + CellText(map, c, r) + " is open (" + (name.empty() ? "no tile" : name) +
                         "); the outer ring must be walls");
    }
  if (!start) errors.push_back("the map has no start tile (" + std::string(kStartTile) + ")");
  if (!end) errors.push_back("the map has no end tile (" + std::string(kEndTile) + ")");
  return errors;
}

// Null outside the grid is part of the contract: AllMapGridSetNeighbor asks for cells past the
// edge and drops the nulls.
MapGrid* Grid::At(int row, int column) const {
  if (row < 0 || row >= rows() || column < 0 || column >= static_cast<int>(mapGridList[row].size())) return nullptr;
  return mapGridList[row][column].get();
}

// Row 0 is the bottom row. StartGrid and EndGrid point at cells held by unique_ptr, so they stay
// valid when the rows are moved; if a tile is painted twice, the last one read wins. Neighbours
// are still empty afterwards, so AllMapGridSetNeighbor must run before any sliding or searching.
std::unique_ptr<Grid> BuildGrid(const PaintedMap& map) {
  auto grid = std::make_unique<Grid>();
  for (int r = 0; r < map.height; ++r) {
    std::vector<std::unique_ptr<MapGrid>> row;
    for (int c = 0; c < map.width; ++c) {
      auto cell = std::make_unique<MapGrid>();
      const std::string& name = map.Name(c, r);
      cell->pos = {static_cast<float>(map.leftDown.x + c), static_cast<float>(map.leftDown.y + r),
                   static_cast<float>(map.leftDown.z)};
      cell->type = KindOfTile(name);
      if (name == kStartTile) grid->StartGrid = cell.get();
      if (name == kEndTile) grid->EndGrid = cell.get();
      row.push_back(std::move(cell));
    }
    grid->mapGridList.push_back(std::move(row));
  }
  return grid;
}

void AllMapGridSetNeighbor(Grid& grid) {
  for (int r = 0; r < grid.rows(); ++r)
    for (int c = 0; c < static_cast<int>(grid.mapGridList[r].size()); ++c) {
      MapGrid* cell = grid.At(r, c);
      // Clearing first lets the function run again on the same grid without doubling the entries.
      // Walls stop here with an empty list, while open cells also list the walls beside them,
      // which CanMoveGrid filters out.
      cell->allNeighbor.clear();
      if (cell->type == GridType::Wall) continue;
      const std::pair<Dir, MapGrid*> around[] = {
          {Dir::Right, grid.At(r, c + 1)}, {Dir::Left, grid.At(r, c - 1)},
          {Dir::Up, grid.At(r + 1, c)},    {Dir::Down, grid.At(r - 1, c)}};
      for (const auto& n : around)
        if (n.second) cell->allNeighbor.push_back(n);
    }
}

// Up is also the answer for a null target or a cell that is not adjacent, so the result means
// something only for direct neighbours.
Dir DirOf(const MapGrid& from, const MapGrid* target) {
  for (Dir d : kNeighborOrder)
    if (target && from.Neighbor(d) == target) return d;
  return Dir::Up;
}

// Exactly two open sides is a corridor, straight or bent, and the figure runs through it. A dead
// end has one and a junction three or more, and both stop it, as do the start and end cells.
bool SlidesOn(const MapGrid& cell) {
  return cell.type != GridType::Start && cell.type != GridType::End && cell.CanMoveGrid().size() == 2;
}

// The result leaves out `from` and ends with the cell where the figure stops; it is empty when the
// first step is blocked. One swipe can follow several bends: through corridor cells B and C to
// junction D it returns B, C, D.
std::vector<MapGrid*> Slide(const MapGrid& from, Dir dir) {
  std::vector<MapGrid*> out;
  MapGrid* next = from.Neighbor(dir);
  if (!next || next->type == GridType::Wall) return out;
  const MapGrid* pre = &from;
  MapGrid* cur = next;
  // A ring of corridor cells with no stop on it would never end; no reachable cell leads into
  // one (a ring is entered only through a junction, where the figure stops), but stay finite.
  for (size_t guard = 0; guard < 100000; ++guard) {
    // Added before the stop test, so the stopping cell itself is part of the path.
    out.push_back(cur);
    if (cur->type == GridType::End || !SlidesOn(*cur)) break;
    MapGrid* on = nullptr;
    // A corridor cell has two open neighbours, and the one the figure did not come from is the way
    // on, whatever the swipe's first direction was.
    for (MapGrid* g : cur->CanMoveGrid())
      if (g != pre) {
        on = g;
        break;
      }
    if (!on) break;
    pre = cur;
    cur = on;
  }
  return out;
}

// A breadth-first search in which each step is a whole slide, so its nodes are stopping cells and
// the plan found has the fewest swipes. `came` records for each stop the previous stop and the
// swipe that led there, and doubles as the visited set.
SwipePlan SolveSwipes(const MapGrid& from) {
  SwipePlan plan;
  struct Came {
    const MapGrid* prev;
    Dir dir;
  };
  std::map<const MapGrid*, Came> came;
  std::deque<const MapGrid*> queue{&from};
  came[&from] = {nullptr, Dir::Left};
  const MapGrid* end = nullptr;
  while (!queue.empty()) {
    const MapGrid* cur = queue.front();
    queue.pop_front();
    if (cur->type == GridType::End) {
      end = cur;
      break;
    }
    for (Dir d : kNeighborOrder) {
      std::vector<MapGrid*> path = Slide(*cur, d);
      // A blocked direction gives no path. A stop already in `came` keeps its first entry, which
      // used no more swipes than this one would.
      if (path.empty() || came.count(path.back())) continue;
      came[path.back()] = {cur, d};
      queue.push_back(path.back());
    }
  }
  // Counts `from` as well. The search ends as soon as the end is taken from the queue, so for a
  // solvable maze this can be fewer than all the stops.
  plan.stopCells = static_cast<int>(came.size());
  if (!end) return plan;
  plan.reachable = true;
  // Walks back from the end until `from`, the one entry without a predecessor, so `from` is not
  // among the stops. If `from` is itself the end, the plan is reachable with no swipes.
  for (const MapGrid* at = end; came[at].prev; at = came[at].prev) {
    plan.swipes.push_back(came[at].dir);
    plan.stops.push_back(const_cast<MapGrid*>(at));
  }
  // Both lists were gathered from the end backwards and are turned together, so swipes[i] still
  // leads to stops[i].
  std::reverse(plan.swipes.begin(), plan.swipes.end());
  std::reverse(plan.stops.begin(), plan.stops.end());
  return plan;
}

// The hint ends on the junction that brings the count to PathCornerLength, that point included. A
// junction under the route's first cell is not counted, and a route with fewer junctions is
// returned whole.
std::vector<engine::Vec3> HintPoints(const std::vector<MapGrid*>& route, engine::Vec3 offset) {
  std::vector<engine::Vec3> points;
  int corners = 0;
  for (size_t j = 0; j < route.size(); ++j) {
    points.push_back(route[j]->pos + offset);
    if (j > 0 && route[j]->IsCorner()) ++corners;
    if (corners == PathCornerLength) break;
  }
  return points;
}

// One for the first move plus one for each junction strictly between the two ends: six cells with
// junctions at indexes 2 and 4 give 3. Writing j + 1 < size avoids an unsigned wrap on an empty
// route, which gives 1.
int NeedStepCount(const std::vector<MapGrid*>& route) {
  int count = 1;
  for (size_t j = 1; j + 1 < route.size(); ++j)
    if (route[j]->CanMoveGrid().size() > 2) ++count;
  return count;
}

CameraFit FitCamera(engine::Vec3Int leftDown, engine::Vec3Int rightUp) {
  CameraFit fit;
  // The extra half reaches the middle of the cells: columns 0 to 6 give 0.5 + 3 = 3.5, the centre
  // of seven cells.
  fit.cameraPosX = 0.5f + (rightUp.x + leftDown.x) * 0.5f;
  fit.cameraPosY = 0.5f + (rightUp.y + leftDown.y) * 0.5f;
  fit.mapSize = rightUp - leftDown + engine::Vec3Int{1, 1, 0};
  // Depends on the width alone: a map 7 cells wide gives 11, whatever its height.
  fit.cameraSize = static_cast<float>(fit.mapSize.x + 4);
  return fit;
}

// The figure shrinks as the camera size grows: size 10 gives 1 - 0.14 = 0.86.
float FigureScale(float cameraSize) { return 1 + cameraSize * (-0.07f) * 0.2f; }

// Measures from corner cell to corner cell without adding one, unlike mapSize: columns 0 to 6 give
// 6.
engine::Vec3 MapBGScale(engine::Vec3Int leftDown, engine::Vec3Int rightUp) {
  return {static_cast<float>(rightUp.x - leftDown.x), static_cast<float>(rightUp.y - leftDown.y), 1};
}

// The turn is an argument and not read from the name, because a painted cell may be turned further
// than its name says.
unsigned WallSides(std::string_view painted, int quarterTurns) {
  if (KindOfTile(painted) != GridType::Wall) return 0;
  return Rotate(BaseSides(SkinSuffix(painted)), quarterTurns);
}

// Each wall piece is tried at the turn its name carries. Zero sides match none, since every wall
// piece joins at least one, and the empty result tells callers that no piece fits.
std::string WallPieceFor(unsigned sides) {
  for (const std::string& name : KnownTileNames())
    if (KindOfTile(name) == GridType::Wall && WallSides(name, QuarterTurnsOf(name)) == sides) return name;
  return "";
}

// Cells beyond the map count as no wall, so the lower left corner of a closed ring asks only for
// right and up.
unsigned WallNeighbourSides(const PaintedMap& map, int c, int r) {
  auto wall = [&](int cc, int rr) { return map.Inside(cc, rr) && KindOfTile(map.Name(cc, rr)) == GridType::Wall; };
  unsigned s = 0;
  if (wall(c + 1, r)) s |= kRight;
  if (wall(c, r + 1)) s |= kUp;
  if (wall(c - 1, r)) s |= kLeft;
  if (wall(c, r - 1)) s |= kDown;
  return s;
}

void DeriveWallPieces(PaintedMap& map) {
  // Decide every piece from the walls as they stand, then paint, so the order does not matter.
  std::vector<std::string> next = map.names;
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c)
      if (KindOfTile(map.Name(c, r)) == GridType::Wall) {
        std::string piece = WallPieceFor(WallNeighbourSides(map, c, r));
        // A wall with no wall beside it has no fitting piece and keeps the tile it was painted
        // with.
        if (!piece.empty()) next[static_cast<size_t>(r) * map.width + c] = piece;
      }
  map.names = std::move(next);
  // Turns are reset for the whole map to what the new names carry. An old extra turn left in place
  // would make the new piece join the wrong sides.
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c) map.Turn(c, r) = QuarterTurnsOf(map.Name(c, r));
}

std::vector<std::string> CheckWallPieces(const PaintedMap& map) {
  std::vector<std::string> errors;
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c) {
      const std::string& name = map.Name(c, r);
      // Unknown names are passed over here, as CheckPaintedMap reports them.
      if (KindOfTile(name) != GridType::Wall || !IsKnownTile(name)) continue;
      // Compares the sides that are drawn, not the names, so a piece with another name passes if
      // its stored turn makes it join the same neighbours.
      const unsigned want = WallNeighbourSides(map, c, r), has = WallSides(name, map.Turn(c, r));
      if (want == 0)
        errors.push_back("wall " + CellText(map, c, r) + " stands alone: no wall piece draws a lone pillar");
      else if (want != has)
        errors.push_back("wall " + CellText(map, c, r) + " (" + name + ") joins " + SidesText(has) +
                         " but its neighbours ask for " + SidesText(want) + " (" + WallPieceFor(want) + ")");
    }
  return errors;
}

}  // namespace Labyrinth::Scripts::MazeRules
