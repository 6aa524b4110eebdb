// Thick polylines as triangles: butt or round caps, mitred or round joins, no double cover at ordinary joins.
#pragma once
#include <span>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/math.h"

namespace engine::gfx {

struct LineMesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

// Translucent lines blend evenly: joins are cut so that no pixel is covered twice, except at joins
// too sharp or too close together to cut, where the pieces overlap.
LineMesh BuildPolyline(std::span<const Vec2> points, float width, Color color, bool rounded);

void DrawLine(Renderer& renderer, std::span<const Vec2> points, float width, Color color, bool rounded);

}  // namespace engine::gfx
