// A picture placed in the 2D world: sprite, tint, flips and a size from its pixels.
#pragma once
#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/ui/sprite.h"
#include "engine/world2d/renderer2d.h"

namespace engine {

// Drawn centred on the object's position. A sprite without a texture draws a solid rectangle of its
// size; no sprite draws nothing.
class SpriteRenderer : public Renderer2D {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX = false, flipY = false;
  // Sprite pixels per world unit, used when no size is given.
  float pixelsPerUnit = 100;
  // Size in local units: the given size, else the sprite's pixel size / pixelsPerUnit.
  Vec2 size() const;
  void SetSize(Vec2 s) { size_ = s; }
  void ResetSize() { size_.reset(); }
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec2 out[4]) const;

  void Draw(const CameraDrawContext& ctx) override;
  std::string TypeName() const override { return "SpriteRenderer"; }

 private:
  SpritePtr sprite_;
  Color color_{1, 1, 1, 1};
  std::optional<Vec2> size_;
};

}  // namespace engine
