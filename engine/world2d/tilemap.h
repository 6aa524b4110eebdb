// A grid of named tiles: cells addressed by integer coordinates, a turn per cell, and its renderer.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/component.h"
#include "engine/gfx/affine.h"
#include "engine/math.h"
#include "engine/ui/sprite.h"
#include "engine/world2d/renderer2d.h"

namespace engine {

struct Vec3Int {
  int x = 0, y = 0, z = 0;
  constexpr Vec3Int() = default;
  constexpr Vec3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3Int operator+(Vec3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3Int operator-(Vec3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Vec3Int&) const = default;
};

// Cells from position (included) to position + size (excluded) on each axis.
struct BoundsInt {
  Vec3Int position;
  Vec3Int size;
  constexpr int xMin() const { return position.x; }
  constexpr int yMin() const { return position.y; }
  constexpr int zMin() const { return position.z; }
  constexpr int xMax() const { return position.x + size.x; }
  constexpr int yMax() const { return position.y + size.y; }
  constexpr int zMax() const { return position.z + size.z; }
  constexpr bool Contains(Vec3Int p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax() && p.z >= zMin() && p.z < zMax();
  }
  constexpr bool operator==(const BoundsInt&) const = default;
};

// A tile asset: shared by every cell painted with it.
struct Tile {
  std::string name;
  SpritePtr sprite;  // none: the cell holds the tile but shows nothing
  Color color{1, 1, 1, 1};
};
using TilePtr = std::shared_ptr<Tile>;

class Tilemap : public Component {
 public:
  // Cell (x, y) covers local [x, x + 1) * cellSize.x by [y, y + 1) * cellSize.y.
  Vec3 cellSize{1, 1, 0};
  // Where in its cell a tile's picture is centred, as fractions of the cell.
  Vec3 tileAnchor{0.5f, 0.5f, 0};
  Color color{1, 1, 1, 1};

  // A null tile empties the cell. Replacing a cell's tile keeps the cell's turn; emptying drops it.
  void SetTile(Vec3Int pos, TilePtr tile);
  TilePtr GetTile(Vec3Int pos) const;
  bool HasTile(Vec3Int pos) const { return cells_.count(Key(pos)) > 0; }
  int GetUsedTilesCount() const { return static_cast<int>(cells_.size()); }

  // The cell's own transform about its tile anchor (a turn of the painted piece). Identity for an
  // empty cell; setting it on an empty cell does nothing.
  gfx::Affine2D GetTransformMatrix(Vec3Int pos) const;
  void SetTransformMatrix(Vec3Int pos, const gfx::Affine2D& m);
  // The same as a number of quarter turns anticlockwise (0..3), read from the matrix.
  int GetQuarterTurns(Vec3Int pos) const;
  void SetQuarterTurns(Vec3Int pos, int quarterTurns);

  // Grows as tiles are set; shrinks to the painted cells only on CompressBounds.
  const BoundsInt& cellBounds() const { return bounds_; }
  Vec3Int origin() const { return bounds_.position; }
  Vec3Int size() const { return bounds_.size; }
  void CompressBounds();
  void ClearAllTiles();

  // The lower-left corner of a cell, in the map's local space or in the world.
  Vec3 CellToLocal(Vec3Int pos) const;
  Vec3 CellToWorld(Vec3Int pos) const;
  Vec3 GetCellCenterLocal(Vec3Int pos) const;
  Vec3 GetCellCenterWorld(Vec3Int pos) const;
  Vec3Int LocalToCell(Vec3 local) const;
  Vec3Int WorldToCell(Vec3 world) const;

  struct Cell {
    Vec3Int pos;
    TilePtr tile;
    gfx::Affine2D matrix;
  };
  // Painted cells, ordered by z, then rows bottom up, then left to right.
  template <class F>
  void ForEachCell(F fn) const {
    for (auto& [key, cell] : cells_) fn(cell);
  }

  std::string TypeName() const override { return "Tilemap"; }

 private:
  using CellKey = std::tuple<int, int, int>;  // z, y, x: the drawing order
  static CellKey Key(Vec3Int p) { return {p.z, p.y, p.x}; }
  std::map<CellKey, Cell> cells_;
  BoundsInt bounds_;
};

// Draws the Tilemap on the same object: each tile's sprite at pixel size / pixelsPerUnit, centred on
// its anchor, turned by its cell's matrix.
class TilemapRenderer : public Renderer2D {
 public:
  float pixelsPerUnit = 100;
  void Draw(const CameraDrawContext& ctx) override;
  std::string TypeName() const override { return "TilemapRenderer"; }
};

}  // namespace engine
