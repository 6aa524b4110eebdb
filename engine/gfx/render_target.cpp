// RenderTarget: the offscreen texture or memory and its read-back.
#include "engine/gfx/render_target.h"

#include <SDL.h>

#include <bit>
#include <cstring>

#include "engine/gfx/renderer.h"
#include "engine/log.h"

namespace engine::gfx {

// A bad size or a failed texture leaves texture_ null and pixels_ empty, so valid() reports false
// and the read-backs yield nothing; construction itself does not throw for either.
RenderTarget::RenderTarget(Renderer& renderer, int width, int height)
    : renderer_(&renderer), context_(renderer.context()), width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    Log::Error("RenderTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  if (renderer.software()) {
    // Starts as opaque black, in the same ARGB words the software frame uses.
    pixels_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    return;
  }
  texture_ = SDL_CreateTexture(renderer.context()->sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                               height);
  if (!texture_) {
    Log::Error(std::string("RenderTarget: cannot create: ") + SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

RenderTarget::~RenderTarget() {
  // The lock fails once the Renderer has dropped its context; SDL frees a renderer's textures
  // along with it, so destroying this one then would be a double free.
  if (texture_ && context_.lock()) SDL_DestroyTexture(texture_);
}

// Memory targets hand f their own storage without a copy; texture targets are read into a
// temporary, so the pointer must not be kept after f returns.
template <typename F>
bool RenderTarget::WithPixels(F&& f) {
  auto context = context_.lock();
  if (!context) return false;
  if (!pixels_.empty()) {
    f(pixels_.data());
    return true;
  }
  if (!texture_) return false;
  SDL_Renderer* sdl = context->sdl;
  SDL_Texture* current = SDL_GetRenderTarget(sdl);
  // ReadCurrentARGB reads whichever target SDL has bound, so this texture is bound for the read
  // and the previous one put back afterwards.
  if (current != texture_) SDL_SetRenderTarget(sdl, texture_);
  std::vector<uint32_t> argb(static_cast<size_t>(width_) * height_);
  renderer_->ReadCurrentARGB(argb.data(), width_, height_);
  if (current != texture_) {
    SDL_SetRenderTarget(sdl, current);
    renderer_->ApplyClip();  // switching targets drops SDL's clip rectangle
  }
  f(argb.data());
  return true;
}

std::vector<uint8_t> RenderTarget::ReadRGB() {
  std::vector<uint8_t> out;
  ReadRGB(out);
  return out;
}

bool RenderTarget::ReadRGB(std::vector<uint8_t>& out) {
  // Clearing first keeps the capacity for reuse and leaves `out` empty when nothing can be read.
  out.clear();
  return WithPixels([&](const uint32_t* argb) {
    const size_t n = static_cast<size_t>(width_) * height_;
    out.resize(n * 3);
    uint8_t* d = out.data();
    // Byte-swapping ARGB leaves B G R A in memory order; shifted down, its low three bytes are R G B.
    auto rgb = [](uint32_t p) { return __builtin_bswap32(p) >> 8; };
    size_t i = 0;
    for (; std::endian::native == std::endian::little && i + 4 <= n; i += 4, d += 12) {  // 4 pixels, 3 words
      const uint32_t a = rgb(argb[i]), b = rgb(argb[i + 1]), c = rgb(argb[i + 2]), e = rgb(argb[i + 3]);
      // With 0xFF112233 first, a is 0x00332211, stored as 11 22 33; b's red fills the fourth byte,
      // and its green and blue open the next word.
      const uint32_t w[3] = {a | b << 24, b >> 8 | c << 16, c >> 16 | e << 8};
      std::memcpy(d, w, 12);
    }
    // Takes the last one to three pixels, or the whole picture on a big-endian machine.
    for (; i < n; ++i, d += 3) {
      const uint32_t p = argb[i];
      d[0] = static_cast<uint8_t>(p >> 16);
      d[1] = static_cast<uint8_t>(p >> 8);
      d[2] = static_cast<uint8_t>(p);
    }
  });
}

std::vector<uint8_t> RenderTarget::ReadRGBA() {
  std::vector<uint8_t> out;
  WithPixels([&](const uint32_t* argb) {
    const size_t n = static_cast<size_t>(width_) * height_;
    out.resize(n * 4);
    uint8_t* d = out.data();
    for (size_t i = 0; i < n; ++i, d += 4) {
      const uint32_t p = argb[i];
      d[0] = static_cast<uint8_t>(p >> 16);
      d[1] = static_cast<uint8_t>(p >> 8);
      d[2] = static_cast<uint8_t>(p);
      d[3] = static_cast<uint8_t>(p >> 24);
    }
  });
  return out;
}

}  // namespace engine::gfx
