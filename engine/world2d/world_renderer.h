// The 2D world's drawing service: renders cameras into their targets and onto the screen each frame.
#pragma once
#include <memory>
#include <vector>

namespace engine {

class World;
class Camera;
namespace gfx {
class Renderer;
}

// Screen rule: cameras without a target texture draw in depth order (ties in tree order) over the
// screen's clear and under every interface canvas. When an interface system draws to the same
// renderer it owns the screen and calls DrawScreenCameras between its clear and its canvases;
// otherwise (tools, tests) this service draws them itself in the render phase.
class WorldRenderer {
 public:
  explicit WorldRenderer(World& world);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;
  static WorldRenderer& Current();
  static bool HasCurrent();

  void SetRenderer(gfx::Renderer* r) { renderer_ = r; }
  // Whether the render phase draws the screen cameras when no interface owns the screen. A headless
  // run turns it off: its frames draw only when a screenshot asks the interface to render.
  bool drawScreenCameras = true;
  gfx::Renderer* renderer() const { return renderer_; }
  // For offscreen renders: the output renderer, else a private headless one made on first use.
  gfx::Renderer& OffscreenRenderer();

  // Active, enabled cameras in depth order, ties in tree order.
  std::vector<Camera*> Cameras() const;
  // Screen cameras into the renderer's current drawing space, taken as the reference space.
  void DrawScreenCameras(gfx::Renderer& r);
  // Cameras with a target texture made on this renderer render into it.
  void RenderTextureCameras(gfx::Renderer& r);

 private:
  void OnRender();

  World& world_;
  gfx::Renderer* renderer_ = nullptr;
  std::unique_ptr<gfx::Renderer> headless_;
  int hook_ = 0, dueCheck_ = 0;
  WorldRenderer* previous_ = nullptr;
};

}  // namespace engine
