// Font: SDL_ttf handles per pixel size.
#include "engine/gfx/font.h"

#include <SDL_ttf.h>

#include "engine/log.h"

namespace engine::gfx {

namespace {
// Pixel sizes beyond this are clamped: a runaway scale must not ask FreeType for gigantic glyphs.
constexpr int kMaxPixelSize = 512;
}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path, int fixedSize) {
  if (TTF_Init() != 0) {  // reference counted by SDL_ttf; every Font balances it in its destructor
    Log::Error(std::string("Font: SDL_ttf unavailable: ") + TTF_GetError());
    return nullptr;
  }
  const int size = fixedSize > 0 ? fixedSize : 32;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    TTF_Quit();
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(path, fixedSize, f, size));
}

Font::Font(std::string path, int fixedSize, TTF_Font* first, int firstSize)
    : path_(std::move(path)), fixedSize_(fixedSize) {
  sizes_[firstSize] = first;
}

Font::~Font() {
  for (auto& [size, f] : sizes_) TTF_CloseFont(f);
  TTF_Quit();
}

bool Font::Provides(char32_t codepoint) const {
  return TTF_GlyphIsProvided32(sizes_.begin()->second, static_cast<Uint32>(codepoint)) != 0;
}

TTF_Font* Font::At(int pixelSize) {
  if (fixedSize_ > 0) return sizes_.begin()->second;
  const int size = pixelSize < 1 ? 1 : (pixelSize > kMaxPixelSize ? kMaxPixelSize : pixelSize);
  auto it = sizes_.find(size);
  if (it != sizes_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
  if (!f) {
    Log::Error("Font: cannot open " + path_ + " at " + std::to_string(size) + "px: " + TTF_GetError());
    return nullptr;
  }
  sizes_[size] = f;
  return f;
}

float Font::ScaleFor(int pixelSize) const {
  if (fixedSize_ > 0) return static_cast<float>(pixelSize) / static_cast<float>(fixedSize_);
  if (pixelSize > kMaxPixelSize) return static_cast<float>(pixelSize) / kMaxPixelSize;
  return 1.f;
}

}  // namespace engine::gfx
