// An RGBA picture: a CPU copy for alpha hit tests and lazily made GPU copies, one per renderer. A picture
// loaded from a file knows its size at once but decodes its pixels only when first drawn or tested.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/render_context.h"
#include "engine/gfx/soft_raster.h"
#include "engine/gfx/texel_runs.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine::gfx {

enum class TextureFilter { Linear, Nearest };

// Textures can be made before any window exists (headless tools, loading screens): the pixels stay
// on the CPU and are uploaded to a renderer the first time it draws them.
class Texture {
 public:
  // A PNG or QOI file (told apart by content); the header is read now, the pixels on first use.
  // Empty with a logged error when the file is missing or not a picture. A file that breaks after its
  // header logs an error on first use and shows as transparent.
  static std::unique_ptr<Texture> LoadPNG(const std::string& path);
  // The same, preferring a fast-loading QOI twin (same name, .qoi) next to a .png when there is one.
  static std::unique_ptr<Texture> LoadFile(const std::string& path);
  // Copies w*h*4 bytes, rows top to bottom, R G B A per pixel.
  static std::unique_ptr<Texture> FromRGBA(int w, int h, const uint8_t* rgba);
  // Takes ownership of any SDL surface (converted to the texture's own pixel format).
  static std::unique_ptr<Texture> FromSurface(SDL_Surface* surface);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  // Unique over the process: tells pictures apart where an address could be reused.
  uint64_t id() const { return id_; }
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
  // What the headless rasteriser draws from, made on first use: those texels or, for a large picture that is
  // mostly runs of one colour (a background, a card), the same texels kept as runs.
  SoftTexture Soft() const;
  // Decodes, side by side, the premultiplied texels of those pictures that would come straight from a
  // QOI file on first use: what the headless renderer is about to draw. Anything else waits for its use.
  static void DecodeTogether(std::vector<const Texture*> textures);
  // Starts decoding, on helper threads, the premultiplied texels of those pictures that would come
  // straight from a QOI file on first use: the art a panel or a scene is about to show. A use that
  // comes while a picture's decode runs waits for it; one that comes before it began decodes the
  // picture itself, so nothing ever waits for work that has not started. The helpers touch only the
  // file and a result of their own: a picture destroyed meanwhile just leaves its result unclaimed.
  static void Prefetch(std::vector<const Texture*> textures);
  // Whether the pixels have been decoded (or were given); a lazily loaded picture has none until used.
  // A prefetched picture counts once its texels are claimed, at its first use.
  bool decoded() const { return surface_ != nullptr || !premultiplied_.empty() || runs_ != nullptr; }
  // Whether a prefetch of this picture waits to be claimed (queued, running or done).
  bool prefetching() const { return ahead_ != nullptr; }

 private:
  explicit Texture(SDL_Surface* argb);
  Texture(std::string file, int w, int h);
  bool DecodesFromQoi() const;
  // Keeps the distinct pictures that would come straight from a QOI file and have no decode ahead,
  // largest first (no thread is then left with a full-screen background at the end).
  static void KeepQoiToDecode(std::vector<const Texture*>& textures);
  // The straight-alpha copy, decoded from the file when it is not in memory.
  SDL_Surface* Surface() const;
  struct Upload {
    std::weak_ptr<RenderContext> context;
    SDL_Texture* texture;
  };
  std::string file_;  // where the pixels come from when they are not in memory
  mutable SDL_Surface* surface_ = nullptr;  // ARGB8888, the renderer's native layout
  int width_, height_;
  uint64_t id_ = NextId();
  static uint64_t NextId();
  TextureFilter filter_ = TextureFilter::Linear;
  mutable std::vector<Upload> uploads_;
  mutable std::vector<uint32_t> premultiplied_;
  mutable std::unique_ptr<TexelRuns> runs_;  // instead of premultiplied_, for a large flat-coloured picture
  struct Ahead;  // one picture's prefetch, shared with the helper that runs it
  mutable std::shared_ptr<Ahead> ahead_;
  // Claims a prefetch: takes its texels once done, waits while it runs, calls it off when it has not
  // begun. True when the texels are in.
  bool Claim() const;
};

}  // namespace engine::gfx
