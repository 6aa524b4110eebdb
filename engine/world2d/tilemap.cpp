// Tilemap storage, bounds and cell <-> space conversions, and the tile map's drawing.
#include "engine/world2d/tilemap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"

namespace engine {
namespace {

// Keeps painted cells in a map sorted by z, y, x, so iteration gives the drawing order. SetTile
// adds, replaces or erases a cell and only ever grows the bounds; CompressBounds rebuilds them
// from what is left. The conversions go from cell to local to world space and back, and
// TilemapRenderer uses the same cell centres to place each sprite.
void Grow(BoundsInt& b, Vec3Int p, bool first) {
  if (first) {
    b = {p, {1, 1, 1}};
    return;
  }
  const Vec3Int lo{std::min(b.xMin(), p.x), std::min(b.yMin(), p.y), std::min(b.zMin(), p.z)};
  // The upper end is exclusive, hence the + 1: a box holding x = 2 that takes in x = 5 runs from 2
  // to 6, size 4.
  const Vec3Int hi{std::max(b.xMax(), p.x + 1), std::max(b.yMax(), p.y + 1), std::max(b.zMax(), p.z + 1)};
  b = {lo, hi - lo};
}

// Floor, not a cast alone, puts -0.5 in cell -1 instead of 0. A cell size of 0, the default for z,
// puts everything in cell 0.
int FloorDiv(float v, float cell) { return cell > 0 ? static_cast<int>(std::floor(v / cell)) : 0; }

}  // namespace

void Tilemap::SetTile(Vec3Int pos, TilePtr tile) {
  if (!tile) {
    cells_.erase(Key(pos));
    return;
  }
  // An empty box must be replaced, not merged, or its position would be pulled into the bounds.
  const bool first = bounds_.size.x == 0 || bounds_.size.y == 0 || bounds_.size.z == 0;
  // An existing cell is left as it is, matrix included; only its tile changes below.
  auto [it, added] = cells_.try_emplace(Key(pos), Cell{pos, nullptr, {}});
  it->second.tile = std::move(tile);
  if (added) Grow(bounds_, pos, first);
}

TilePtr Tilemap::GetTile(Vec3Int pos) const {
  auto it = cells_.find(Key(pos));
  return it == cells_.end() ? nullptr : it->second.tile;
}

gfx::Affine2D Tilemap::GetTransformMatrix(Vec3Int pos) const {
  auto it = cells_.find(Key(pos));
  return it == cells_.end() ? gfx::Affine2D{} : it->second.matrix;
}

void Tilemap::SetTransformMatrix(Vec3Int pos, const gfx::Affine2D& m) {
  auto it = cells_.find(Key(pos));
  if (it != cells_.end()) it->second.matrix = m;
}

int Tilemap::GetQuarterTurns(Vec3Int pos) const {
  const gfx::Affine2D m = GetTransformMatrix(pos);
  // The image of the x axis tells the turn; scale and translation do not matter.
  const float angle = std::atan2(m.b, m.a);
  const int q = static_cast<int>(std::lround(angle / (std::numbers::pi_v<float> / 2)));
  // The remainder keeps its sign in C++: a turn of -90 degrees gives -1, which becomes 3.
  return ((q % 4) + 4) % 4;
}

void Tilemap::SetQuarterTurns(Vec3Int pos, int quarterTurns) {
  // Exact matrices, so that a turned cell maps its corners onto whole cell coordinates.
  static constexpr gfx::Affine2D kTurns[4] = {
      {1, 0, 0, 1, 0, 0}, {0, 1, -1, 0, 0, 0}, {-1, 0, 0, -1, 0, 0}, {0, -1, 1, 0, 0, 0}};
  SetTransformMatrix(pos, kTurns[((quarterTurns % 4) + 4) % 4]);
}

void Tilemap::CompressBounds() {
  bounds_ = {};
  bool first = true;
  for (auto& [key, cell] : cells_) {
    Grow(bounds_, cell.pos, first);
    first = false;
  }
}

void Tilemap::ClearAllTiles() {
  cells_.clear();
  bounds_ = {};
}

Vec3 Tilemap::CellToLocal(Vec3Int p) const {
  return {p.x * cellSize.x, p.y * cellSize.y, p.z * cellSize.z};
}

Vec3 Tilemap::CellToWorld(Vec3Int p) const {
  const Vec3 l = CellToLocal(p);
  const Vec2 w = transform().TransformPoint(l.xy());
  // The object's matrix is 2D, so z is simply added, without scale or turn; WorldToCell subtracts
  // it again.
  return {w.x, w.y, transform().position().z + l.z};
}

Vec3 Tilemap::GetCellCenterLocal(Vec3Int p) const {
  const Vec3 l = CellToLocal(p);
  return {l.x + tileAnchor.x * cellSize.x, l.y + tileAnchor.y * cellSize.y, l.z + tileAnchor.z * cellSize.z};
}

Vec3 Tilemap::GetCellCenterWorld(Vec3Int p) const {
  const Vec3 l = GetCellCenterLocal(p);
  const Vec2 w = transform().TransformPoint(l.xy());
  return {w.x, w.y, transform().position().z + l.z};
}

Vec3Int Tilemap::LocalToCell(Vec3 l) const {
  return {FloorDiv(l.x, cellSize.x), FloorDiv(l.y, cellSize.y), FloorDiv(l.z, cellSize.z)};
}

Vec3Int Tilemap::WorldToCell(Vec3 w) const {
  const Vec2 l = transform().InverseTransformPoint(w.xy());
  return LocalToCell({l.x, l.y, w.z - transform().position().z});
}

void TilemapRenderer::Draw(const CameraDrawContext& ctx) {
  auto* map = GetComponent<Tilemap>();
  if (!map || !map->isActiveAndEnabled() || pixelsPerUnit <= 0) return;
  const gfx::Affine2D toTarget = ctx.worldToTarget * transform().WorldMatrix();
  const Color mc = map->color;
  map->ForEachCell([&](const Tilemap::Cell& cell) {
    // SetTile erases a cell rather than store a null tile, so there is a tile to read here.
    const Tile& tile = *cell.tile;
    if (!tile.sprite) return;
    const Color c{mc.r * tile.color.r, mc.g * tile.color.g, mc.b * tile.color.b, mc.a * tile.color.a};
    if (c.a <= 0) return;
    const Vec2 h = tile.sprite->size / pixelsPerUnit / 2;
    const Vec3 centre = map->GetCellCenterLocal(cell.pos);
    // Applied right to left: the cell's matrix turns the picture about its own centre, then it
    // moves to the anchor. The other way round, the turn would swing it about the map's origin.
    const gfx::Affine2D m = toTarget * gfx::Affine2D::Translate(centre.x, centre.y) * cell.matrix;
    const Vec2 corners[4] = {m.Apply({-h.x, h.y}), m.Apply({h.x, h.y}), m.Apply({h.x, -h.y}), m.Apply({-h.x, -h.y})};
    ctx.renderer->DrawQuad(tile.sprite->texture.get(), tile.sprite->uv, corners, c);
  });
}

}  // namespace engine
