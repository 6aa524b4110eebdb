// One font file opened through SDL_ttf at the pixel sizes asked for (or at its one size, for bitmap emoji).
#pragma once
#include <map>
#include <memory>
#include <string>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine::gfx {

class Font {
 public:
  // fixedSize > 0: a bitmap font (colour emoji) that only opens at that size; callers scale its glyphs.
  // Empty when the file cannot be opened.
  static std::unique_ptr<Font> Open(const std::string& path, int fixedSize = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  bool Provides(char32_t codepoint) const;
  // Pictures of this font keep their own colours (colour emoji) instead of being tinted.
  bool coloured() const { return fixedSize_ > 0; }
  // The SDL_ttf handle to rasterise pixelSize text with; empty if the size cannot be opened.
  TTF_Font* At(int pixelSize);
  // Factor from the handle's pixels to pixelSize pixels (1 except for bitmap fonts).
  float ScaleFor(int pixelSize) const;

 private:
  Font(std::string path, int fixedSize, TTF_Font* first, int firstSize);
  std::string path_;
  int fixedSize_;
  std::map<int, TTF_Font*> sizes_;
};

}  // namespace engine::gfx
