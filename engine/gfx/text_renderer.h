// Text drawing: UTF-8 text in the CJK font with colour emoji, measured, wrapped, aligned and cached as textures.
#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/affine.h"
#include "engine/gfx/font_files.h"
#include "engine/gfx/rects.h"
#include "engine/math.h"

namespace engine::gfx {

class Font;
class Renderer;
class Texture;
struct TextLine;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// The fallback chain is the CJK font, then colour emoji, then a Latin font: each character goes to the first
// font that has it. Text is rasterised white and tinted at draw time; emoji keep their colours and take only
// the tint's alpha. Rasterised blocks are cached, least recently used first out, within a byte budget.
class TextRenderer {
 public:
  static constexpr size_t kDefaultCacheBudget = 32u << 20;

  // Finds the fonts on this system (see FontCandidates); logs an error for each role it cannot fill.
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool HasFonts() const { return !chain_.empty(); }
  // The file serving a role, empty if none was found.
  std::string FontPath(FontRole role) const;

  // Size in the caller's units of text at pixelSize; maxWidth > 0 wraps. scale: output pixels per unit,
  // so that the figure matches what DrawText at that scale shows.
  Vec2 MeasureText(std::string_view utf8, float pixelSize, float maxWidth = 0, float scale = 1);

  // Draws into box (the caller's units, y down). wrap breaks lines at the box width; text that does not fit
  // overflows the box. scale <= 0 takes the renderer's current pixel scale, which keeps text crisp.
  void DrawText(Renderer& renderer, std::string_view utf8, float pixelSize, Color color, const ScreenRect& box,
                HAlign halign, VAlign valign, bool wrap, float scale = 0);
  // The same with box in a local space that transform places (rotated or scaled text).
  void DrawText(Renderer& renderer, std::string_view utf8, float pixelSize, Color color, const ScreenRect& box,
                HAlign halign, VAlign valign, bool wrap, const Affine2D& transform, float scale = 0);

  // Rasterises, into the cache, the block that DrawText with the same arguments would draw, and draws
  // nothing: text laid out ahead, in a frame with time to spare, costs the frame that shows it nothing.
  void Prepare(const Renderer& renderer, std::string_view utf8, float pixelSize, const ScreenRect& box,
               HAlign halign, bool wrap, const Affine2D& transform);

  void SetCacheBudget(size_t bytes);
  size_t cacheBytes() const { return cacheBytes_; }
  size_t cacheEntries() const { return cache_.size(); }

 private:
  struct Layout;
  struct Block {
    std::unique_ptr<Texture> mono, colour;
    int width = 0, height = 0;  // pixels
    size_t bytes = 0;
  };
  struct Slot {
    Font* font;
    FontRole role;
  };
  int FontFor(char32_t cp, char32_t next) const;
  Layout Lay(std::string_view utf8, int px, int wrapPx);
  Block Rasterise(std::string_view utf8, int px, int wrapPx, HAlign halign);
  const Block& Cached(std::string_view utf8, int px, int wrapPx, HAlign halign);
  // The block's pixel size and wrap width for text drawn through toPixels (scale <= 0: its own).
  struct BlockSize {
    int px = 0, wrapPx = 0;
    float k = 0;  // block pixels per local unit
  };
  static std::optional<BlockSize> SizeOf(float pixelSize, const ScreenRect& box, bool wrap, const Affine2D& toPixels,
                                         float scale);
  void Evict(const std::string* keep);

  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<Slot> chain_;
  using Entry = std::pair<std::string, Block>;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> cache_;
  size_t cacheBytes_ = 0;
  size_t budget_ = kDefaultCacheBudget;
  std::unordered_map<std::string, Vec2> measures_;
};

}  // namespace engine::gfx
