// An offscreen picture that a Renderer can draw into and read back (the counting camera's target).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/render_context.h"
#include "engine/gfx/soft_raster.h"

struct SDL_Texture;

namespace engine::gfx {

class Renderer;

// Made for one renderer: a target texture of a window's renderer, or memory of a headless one.
class RenderTarget {
 public:
  RenderTarget(Renderer& renderer, int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool valid() const { return (texture_ != nullptr || !pixels_.empty()) && !context_.expired(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // w*h*3 bytes R G B, rows top to bottom; empty when the renderer is gone.
  std::vector<uint8_t> ReadRGB();
  // The same into `out`, whose storage is reused; false when there are no pixels to read.
  bool ReadRGB(std::vector<uint8_t>& out);
  // w*h*4 bytes R G B A.
  std::vector<uint8_t> ReadRGBA();

  SDL_Texture* sdlTexture() const { return texture_; }
  bool BelongsTo(const std::shared_ptr<RenderContext>& context) const { return context_.lock() == context; }
  SoftSurface soft() { return {pixels_.data(), width_, height_, width_}; }

 private:
  // Calls f(const uint32_t* argb) with the pixels; false when there are none to read.
  template <typename F>
  bool WithPixels(F&& f);
  Renderer* renderer_;
  std::weak_ptr<RenderContext> context_;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> pixels_;  // headless
  int width_, height_;
};

}  // namespace engine::gfx
