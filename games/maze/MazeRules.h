// The maze rules as plain functions: tile names, building and linking the grid, the slide of the
// figure, the fewest swipes to the end, the hint's points, the camera fit and the wall pieces.
// The components call these; so do the map generator and validator under tools/.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/world2d/tilemap.h"
#include "games/maze/MapGrid.h"

namespace Labyrinth::Scripts::MazeRules {

inline constexpr const char* kStartTile = "Labyrinth_Start";
inline constexpr const char* kEndTile = "Labyrinth_End";
inline constexpr const char* kPathTile = "Labyrinth_Path";

// Every tile name a painted map may hold, in a fixed order (the tileset's order).
const std::vector<std::string>& KnownTileNames();
bool IsKnownTile(std::string_view name);
// The kind a painted name gives its cell: no tile and the path tile are roads, any name holding
// "Wall" is a wall; an unknown name keeps the Start value (such maps are refused before this).
GridType KindOfTile(std::string_view painted);
// The picture a painted tile is re-skinned with: "Sprite/Labyrinth/Labyrinth_Style{style}_" + suffix,
// or "" when the new tile shows nothing (start, path).
std::string SkinSuffix(std::string_view painted);
std::string SkinSpritePath(std::string_view painted, int32_t skinStyleID);
// Quarter turns anticlockwise that a wall name carries (_90 is one, Ver is one); 0 otherwise.
int QuarterTurnsOf(std::string_view painted);

// A painted map: `width` x `height` cells from `leftDown`, rows from the bottom. An empty name is a
// cell without tile. `turns` holds each cell's quarter turns as painted (name and editor rotation).
struct PaintedMap {
  engine::Vec3Int leftDown;
  int width = 0, height = 0;
  std::vector<std::string> names;
  std::vector<int> turns;

  void Resize(int w, int h) {
    width = w;
    height = h;
    names.assign(static_cast<size_t>(w) * h, "");
    turns.assign(static_cast<size_t>(w) * h, 0);
  }
  bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
  const std::string& Name(int c, int r) const { return names[static_cast<size_t>(r) * width + c]; }
  std::string& Name(int c, int r) { return names[static_cast<size_t>(r) * width + c]; }
  int& Turn(int c, int r) { return turns[static_cast<size_t>(r) * width + c]; }
  int Turn(int c, int r) const { return turns[static_cast<size_t>(r) * width + c]; }
  engine::Vec3Int rightUp() const { return {leftDown.x + width - 1, leftDown.y + height - 1, leftDown.z}; }
};

// What keeps a map from being set up: unknown tile names, an open cell on the border, no start or
// no end. One line per problem; empty when the map can be built and walked.
std::vector<std::string> CheckPaintedMap(const PaintedMap& map);

// The cells of a map, addressed [row][column] from the lower-left cell, linked to their neighbours.
// Cells keep their addresses for the grid's life, so it is neither copied nor moved.
class Grid {
 public:
  Grid() = default;
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  std::vector<std::vector<std::unique_ptr<MapGrid>>> mapGridList;
  MapGrid* StartGrid = nullptr;
  MapGrid* EndGrid = nullptr;

  int rows() const { return static_cast<int>(mapGridList.size()); }
  int columns() const { return mapGridList.empty() ? 0 : static_cast<int>(mapGridList[0].size()); }
  MapGrid* At(int row, int column) const;
};

// Classifies every cell by its painted name, in scan order (rows from the bottom, each from the
// left); the last start and end tiles win.
std::unique_ptr<Grid> BuildGrid(const PaintedMap& map);
// Links each open cell to Right, Left, Up, Down. A neighbour outside the grid is left out (a map
// that needs one is refused by CheckPaintedMap).
void AllMapGridSetNeighbor(Grid& grid);

// The direction under which `target` is listed among `from`'s neighbours (first in Right, Left,
// Up, Down), or Up when it is none of them.
Dir DirOf(const MapGrid& from, const MapGrid* target);
// Whether the figure, having just stepped onto `cell` from `pre`, steps on by itself: a corridor
// cell with exactly two open sides that is neither the start nor the end.
bool SlidesOn(const MapGrid& cell);
// The cells one swipe walks through, in order, the stop last. Empty when the swipe meets a wall.
std::vector<MapGrid*> Slide(const MapGrid& from, Dir dir);

struct SwipePlan {
  bool reachable = false;
  std::vector<Dir> swipes;      // the fewest swipes from the cell to the end
  std::vector<MapGrid*> stops;  // where each swipe stops
  int stopCells = 0;            // stop cells reachable from the cell
};
// Breadth-first search over the stop cells under the slide rules.
SwipePlan SolveSwipes(const MapGrid& from);

// The hint: route cells' centres up to and including the PathCornerLength-th junction after the first.
inline constexpr int PathCornerLength = 2;
std::vector<engine::Vec3> HintPoints(const std::vector<MapGrid*>& route, engine::Vec3 offset);
// The authoring measure: 1 + the route's inner cells with more than two open sides.
int NeedStepCount(const std::vector<MapGrid*>& route);

// Camera fit of a map from its lower-left to its upper-right cell.
struct CameraFit {
  engine::Vec3Int mapSize;
  float cameraPosX = 0, cameraPosY = 0;
  float cameraSize = 5;  // orthographic half-height
};
CameraFit FitCamera(engine::Vec3Int leftDown, engine::Vec3Int rightUp);
// The figure's and the end marker's scale for that camera.
float FigureScale(float cameraSize);
// The background's scale: one cell less than the map in each direction.
engine::Vec3 MapBGScale(engine::Vec3Int leftDown, engine::Vec3Int rightUp);

// Wall pieces. Sides as bits: which neighbouring cells a wall picture joins.
enum Side : unsigned { kRight = 1, kUp = 2, kLeft = 4, kDown = 8 };
// The sides a painted wall joins once its picture is turned by its quarter turns; 0 for no wall.
unsigned WallSides(std::string_view painted, int quarterTurns);
// The wall tile that joins exactly these sides ("" for none: a lone pillar has no piece).
std::string WallPieceFor(unsigned sides);
// The sides of the cell at (c, r) that touch other wall cells of the map.
unsigned WallNeighbourSides(const PaintedMap& map, int c, int r);
// Repaints every wall cell with the piece and turn its neighbours ask for.
void DeriveWallPieces(PaintedMap& map);
// Wall cells whose piece does not join its neighbours (a broken picture), one line each.
std::vector<std::string> CheckWallPieces(const PaintedMap& map);

}  // namespace Labyrinth::Scripts::MazeRules
