// A polyline in the 2D world: points in world or local space, width, colour, rounded bends and ends.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/world2d/renderer2d.h"

namespace engine {

// Fewer than two points draw nothing.
class LineRenderer : public Renderer2D {
 public:
  // Points are world positions, or local to the object when false.
  bool useWorldSpace = true;
  // Widths in world units. The line is drawn with one width, the mean of the two.
  float startWidth = 1, endWidth = 1;
  // Either count above 0 rounds the bends and the ends (the two are drawn alike).
  int numCornerVertices = 0;
  int numCapVertices = 0;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  int positionCount() const { return static_cast<int>(points_.size()); }
  // Grows with points at the origin, or drops points from the end.
  void SetPositionCount(int n);
  void SetPosition(int index, Vec3 p);  // ignored outside 0..positionCount-1
  Vec3 GetPosition(int index) const;     // the origin outside the range
  void SetPositions(std::span<const Vec3> points);
  const std::vector<Vec3>& GetPositions() const { return points_; }
  // The points as the camera sees them: in world space.
  std::vector<Vec2> WorldPoints() const;
  bool rounded() const { return numCornerVertices > 0 || numCapVertices > 0; }

  void Draw(const CameraDrawContext& ctx) override;
  std::string TypeName() const override { return "LineRenderer"; }

 private:
  std::vector<Vec3> points_;
  Color color_{1, 1, 1, 1};
};

}  // namespace engine
