// An RGBA picture: a CPU copy for alpha hit tests and lazily made GPU copies, one per renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/render_context.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine::gfx {

enum class TextureFilter { Linear, Nearest };

// Textures can be made before any window exists (headless tools, loading screens): the pixels stay
// on the CPU and are uploaded to a renderer the first time it draws them.
class Texture {
 public:
  // Empty with a logged error when the file is missing or not a picture.
  static std::unique_ptr<Texture> LoadPNG(const std::string& path);
  // Copies w*h*4 bytes, rows top to bottom, R G B A per pixel.
  static std::unique_ptr<Texture> FromRGBA(int w, int h, const uint8_t* rgba);
  // Takes ownership of any SDL surface (converted to the texture's own pixel format).
  static std::unique_ptr<Texture> FromSurface(SDL_Surface* surface);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Alpha of texel (x, y), row 0 at the top, 0..1; 0 outside the picture.
  float AlphaAt(int x, int y) const;
  // Alpha at texture coordinates u, v in 0..1 (v = 0 at the top).
  float AlphaAtUV(float u, float v) const;
  // The picture as R G B A bytes, rows top to bottom.
  std::vector<uint8_t> RGBA() const;

  void SetFilter(TextureFilter filter);
  TextureFilter filter() const { return filter_; }

  // The GPU copy for a renderer, made on first use. Drawing code only.
  SDL_Texture* ForRenderer(const std::shared_ptr<RenderContext>& context) const;
  // Premultiplied ARGB texels for the headless rasteriser (with the border SoftTexture describes), made on
  // first use.
  const uint32_t* Premultiplied() const;

 private:
  explicit Texture(SDL_Surface* argb);
  struct Upload {
    std::weak_ptr<RenderContext> context;
    SDL_Texture* texture;
  };
  SDL_Surface* surface_;  // ARGB8888, the renderer's native layout
  int width_, height_;
  TextureFilter filter_ = TextureFilter::Linear;
  mutable std::vector<Upload> uploads_;
  mutable std::vector<uint32_t> premultiplied_;
};

}  // namespace engine::gfx
