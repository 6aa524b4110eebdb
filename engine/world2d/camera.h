// The orthographic camera of the 2D world: what it sees, where it draws, and rendering into an image.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/gfx/affine.h"
#include "engine/gfx/render_target.h"
#include "engine/math.h"

namespace engine {

namespace gfx {
class Renderer;
}

enum class CameraClearFlags { SolidColor, Nothing };

// Pixels read back from a camera: 8-bit R G B per pixel, rows top to bottom.
struct CameraImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool empty() const { return rgb.empty(); }
  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// Sees the world rectangle centred on its position (rotation about z is honoured), orthographicSize
// world units above and below the centre and as wide as the target's aspect ratio asks.
// A camera without a target texture draws on the screen, whose drawing space is the 1080 x 1920
// reference space: screen cameras draw in depth order before (under) the interface canvases.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  // Bit l set: objects on layer l are drawn.
  uint32_t cullingMask = 0xFFFFFFFFu;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  // Lower depths draw first.
  float depth = 0;
  // Also draw interface elements (images, texts) on the mask's layers, taking canvas units as world
  // units: a camera of orthographicSize 960 at the canvas origin sees a canvas as the screen shows it.
  bool renderInterface = false;

  // Set: the camera draws into this target every frame instead of the screen. It must be made on
  // the world renderer's output renderer.
  std::shared_ptr<gfx::RenderTarget> targetTexture;

  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
  // World space -> pixels of a width x height target (y down from its top-left corner).
  gfx::Affine2D WorldToTargetMatrix(float width, float height) const;
  // Screen points are reference pixels (1080 x 1920, y down), as pointer input gives them.
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;

  // Renders what the camera sees once into an offscreen width x height image and returns its pixels.
  // The image starts as the background colour (SolidColor) or transparent black (Nothing). Uses the
  // world renderer's output when one is set, else a private headless one. Empty on a bad size.
  CameraImage RenderToTexture(int width, int height);
  CameraImage RenderToTexture(gfx::Renderer& renderer, int width, int height);
  // The same into `into`, whose pixel storage is reused from call to call; false on failure (then
  // `into` is empty).
  bool RenderToTexture(int width, int height, CameraImage& into);

  // Draws the camera's view into the renderer's current drawing space: the rectangle (0, 0)-(width,
  // height) of that space shows the view. Clears first when clearFlags is SolidColor.
  void Render(gfx::Renderer& renderer, float width, float height);

  std::string TypeName() const override { return "Camera"; }

 private:
  bool RenderInto(gfx::Renderer& renderer, int width, int height, CameraImage& img);
  // Reused by RenderToTexture while the size and the renderer stay the same.
  std::unique_ptr<gfx::RenderTarget> scratch_;
};

}  // namespace engine
