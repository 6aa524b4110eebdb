// A picture element: simple, 9-sliced or filled (progress bars), with an alpha hit threshold.
#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  float fillAmount() const { return fill_; }
  void SetFillAmount(float f) { fill_ = Clamp01(f); }
  void SetFillOrigin(gfx::FillOrigin o) { origin_ = o; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Taps on pixels whose alpha is below this are not hits (0 = the whole rectangle).
  float alphaHitTestMinimumThreshold() const { return alphaThreshold_; }
  void SetAlphaHitTestMinimumThreshold(float t) { alphaThreshold_ = t; }
  // Sizes the element to the sprite's pixel size.
  void SetNativeSize();

  void Draw(const UIDrawContext& ctx) override;
  bool HitAt(float u, float v) const override;
  std::string TypeName() const override { return "Image"; }

 private:
  SpritePtr sprite_;
  Type type_ = Type::Simple;
  float fill_ = 1;
  gfx::FillOrigin origin_ = gfx::FillOrigin::Left;
  bool preserveAspect_ = false;
  float alphaThreshold_ = 0;
};

}  // namespace engine
