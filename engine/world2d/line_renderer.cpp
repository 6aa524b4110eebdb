// LineRenderer: keeps the points and draws them through the polyline mesher in target pixels.
#include "engine/world2d/line_renderer.h"

#include "engine/game_object.h"
#include "engine/gfx/line.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) { points_.resize(n > 0 ? static_cast<size_t>(n) : 0); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::SetPositions(std::span<const Vec3> points) { points_.assign(points.begin(), points.end()); }

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(points_.size());
  if (useWorldSpace) {
    for (const Vec3& p : points_) out.push_back(p.xy());
  } else {
    const gfx::Affine2D m = transform().WorldMatrix();
    for (const Vec3& p : points_) out.push_back(m.Apply(p.xy()));
  }
  return out;
}

void LineRenderer::Draw(const CameraDrawContext& ctx) {
  const float width = (startWidth + endWidth) / 2 * ctx.pixelsPerUnit;
  if (points_.size() < 2 || !(width > 0) || color_.a <= 0) return;
  // A single point is no line. Meshing happens in target pixels so that round ends get enough segments at any zoom.
  std::vector<Vec2> pts = WorldPoints();
  for (Vec2& p : pts) p = ctx.worldToTarget.Apply(p);
  gfx::DrawLine(*ctx.renderer, pts, width, color_, rounded());
}

}  // namespace engine
