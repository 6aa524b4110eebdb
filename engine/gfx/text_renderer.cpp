// TextRenderer: font chain set-up, layout with metrics, rasterising into cached textures, drawing.
#include "engine/gfx/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/gfx/font.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/surface_ops.h"
#include "engine/gfx/text_layout.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"

namespace engine::gfx {

namespace {

// Noto Color Emoji is a bitmap font that SDL_ttf opens only at its native size.
constexpr int kEmojiNativeSize = 109;
// When the table of measured sizes reaches this many entries it is emptied whole.
constexpr size_t kMaxMeasureEntries = 4096;
constexpr int kMaxBlockSide = 8192;

struct Probe {
  FontRole role;
  char32_t glyph;  // a character the file must have to serve the role
  const char* name;
};
// The order here is the order of the fallback chain, and the first font found becomes the primary
// one in slot 0.
constexpr Probe kProbes[] = {
    {FontRole::Cjk, U'阶', "CJK"}, {FontRole::Emoji, 0x1F600, "emoji"}, {FontRole::Fallback, U'A', "Latin"}};

// Fonts are used at whole pixel sizes of at least 1, so callers divide by the size really used: 15
// at scale 1.5 becomes 23.
int PixelSize(float pixelSize, float scale) {
  return std::max(1, static_cast<int>(std::lround(pixelSize * scale)));
}

}  // namespace

// All in output pixels; widths holds one entry for each line.
struct TextRenderer::Layout {
  std::vector<TextLine> lines;
  std::vector<float> widths;
  float ascent = 0;      // baseline below the line top, pixels
  int lineHeight = 0;    // pixels
  float width = 0;       // widest line
  int height() const { return lineHeight * static_cast<int>(lines.size()); }
};

TextRenderer::TextRenderer() {
  for (const Probe& probe : kProbes) {
    const int fixed = probe.role == FontRole::Emoji ? kEmojiNativeSize : 0;
    std::unique_ptr<Font> chosen;
    // Returning true accepts the file; one that does not open or lacks the probe character is
    // passed over.
    FindFont(probe.role, [&](const std::string& path) {
      auto font = Font::Open(path, fixed);
      if (!font || !font->Provides(probe.glyph)) return false;
      chosen = std::move(font);
      return true;
    });
    if (chosen) {
      // The chain holds bare pointers to fonts that fonts_ owns, so the pointer is taken before
      // ownership moves.
      chain_.push_back({chosen.get(), probe.role});
      fonts_.push_back(std::move(chosen));
    } else {
      Log::Error(std::string("TextRenderer: no ") + probe.name + " font found");
    }
  }
}

TextRenderer::~TextRenderer() {
  lru_.clear();  // textures before fonts; neither depends on the other, but keep teardown obvious
  cache_.clear();
}

std::string TextRenderer::FontPath(FontRole role) const {
  for (const Slot& s : chain_) {
    if (s.role == role) return s.font->path();
  }
  return {};
}

int TextRenderer::FontFor(char32_t cp, char32_t next) const {
  // A variation selector asks for emoji (U+FE0F) or text (U+FE0E) presentation of the character before it.
  const bool wantEmoji = next == 0xFE0F, wantText = next == 0xFE0E;
  // Looks in the emoji font first, even if an earlier font has the character; if it is not there,
  // the normal order below applies.
  if (wantEmoji) {
    for (size_t i = 0; i < chain_.size(); ++i) {
      if (chain_[i].role == FontRole::Emoji && chain_[i].font->Provides(cp)) return static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < chain_.size(); ++i) {
    if (wantText && chain_[i].role == FontRole::Emoji) continue;
    if (chain_[i].font->Provides(cp)) return static_cast<int>(i);
  }
  // No font has the character, so the primary font stands in for it.
  return 0;
}

// Shared by measuring and rasterising, so both break lines alike. A wrapPx of 0 means no wrapping.
TextRenderer::Layout TextRenderer::Lay(std::string_view utf8, int px, int wrapPx) {
  Layout out;
  if (chain_.empty()) return out;
  // A font may be open at another size than px, as the emoji font is, and ScaleFor brings its
  // width to px. A font that cannot be opened or measured counts as zero wide.
  auto measure = [&](const FontRun& run) -> float {
    Font* f = chain_[run.font].font;
    TTF_Font* ttf = f->At(px);
    int w = 0, h = 0;
    if (!ttf || TTF_SizeUTF8(ttf, run.utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * f->ScaleFor(px);
  };
  out.lines = BreakLines(
      utf8, [&](char32_t cp, char32_t next) { return FontFor(cp, next); }, measure, static_cast<float>(wrapPx));
  // Vertical metrics from the primary font, widened by any other font the text uses.
  std::vector<bool> used(chain_.size(), false);
  // The primary font counts even where it draws nothing, so lines of emoji alone are not set
  // tighter than ordinary text.
  used[0] = true;
  for (const TextLine& line : out.lines) {
    float w = 0;
    for (const FontRun& r : line.runs) {
      used[r.font] = true;
      w += measure(r);
    }
    out.widths.push_back(w);
    out.width = std::max(out.width, w);
  }
  float ascent = 0, descent = 0;
  int skip = 0;
  for (size_t i = 0; i < chain_.size(); ++i) {
    if (!used[i]) continue;
    TTF_Font* ttf = chain_[i].font->At(px);
    if (!ttf) continue;
    const float s = chain_[i].font->ScaleFor(px);
    ascent = std::max(ascent, TTF_FontAscent(ttf) * s);
    // SDL_ttf gives the descent as a negative number below the baseline.
    descent = std::max(descent, -TTF_FontDescent(ttf) * s);
    if (i == 0) skip = TTF_FontLineSkip(ttf);
  }
  out.ascent = ascent;
  // Never less than the glyphs need: ascent 18.2 and descent 5.1 with a line skip of 23 give 24.
  out.lineHeight = std::max(skip, static_cast<int>(std::ceil(ascent + descent)));
  return out;
}

// Draws the text into up to two layers of the block's size: white glyphs, to be tinted when drawn,
// and coloured glyphs, which keep their own colours. The text colour is therefore no part of the
// cached picture.
TextRenderer::Block TextRenderer::Rasterise(std::string_view utf8, int px, int wrapPx, HAlign halign) {
  Block block;
  const Layout layout = Lay(utf8, px, wrapPx);
  block.width = static_cast<int>(std::ceil(layout.width));
  block.height = layout.height();
  if (block.width <= 0 || block.height <= 0) return block;
  if (block.width > kMaxBlockSide || block.height > kMaxBlockSide) {
    // Larger than any GPU texture: a runaway size or text, not something to allocate.
    Log::Warning("TextRenderer: text block of " + std::to_string(block.width) + "x" + std::to_string(block.height) +
                 " pixels is too large to draw");
    // The emptied block is cached like any other, so the warning does not repeat while the entry
    // lasts.
    block.width = block.height = 0;
    return block;
  }
  SDL_Surface* mono = nullptr;
  SDL_Surface* colour = nullptr;
  const float align = halign == HAlign::Left ? 0.f : halign == HAlign::Center ? 0.5f : 1.f;
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    float x = std::round((static_cast<float>(block.width) - layout.widths[li]) * align);
    const float top = static_cast<float>(li) * layout.lineHeight;
    for (const FontRun& run : layout.lines[li].runs) {
      Font* f = chain_[run.font].font;
      TTF_Font* ttf = f->At(px);
      if (!ttf) continue;
      const float s = f->ScaleFor(px);
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(ttf, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
      int w = 0, h = 0;
      // Takes the advance from the same measure as Lay, not from the bitmap, whose scaled width is
      // rounded.
      TTF_SizeUTF8(ttf, run.utf8.c_str(), &w, &h);
      if (glyphs && s != 1.f) {
        SDL_Surface* scaled = ScaleArgb(glyphs, std::max(1, static_cast<int>(std::lround(glyphs->w * s))),
                                        std::max(1, static_cast<int>(std::lround(glyphs->h * s))));
        SDL_FreeSurface(glyphs);
        glyphs = scaled;
      }
      if (glyphs) {
        SDL_Surface*& layer = f->coloured() ? colour : mono;
        // A layer is made when its first glyphs arrive; layer is a reference, so this sets mono or
        // colour itself.
        if (!layer) layer = NewArgbSurface(block.width, block.height);
        // Puts all fonts of a line on one baseline: with a line ascent of 20, a font whose scaled
        // ascent is 16 starts 4 pixels lower.
        const int y = static_cast<int>(std::lround(top + layout.ascent - TTF_FontAscent(ttf) * s));
        if (layer) BlendOver(layer, glyphs, static_cast<int>(std::lround(x)), y);
        SDL_FreeSurface(glyphs);
      }
      x += static_cast<float>(w) * s;
    }
  }
  // Four bytes a pixel: a 100 x 20 block counts 8000 here, and 16000 for each layer.
  const size_t layerBytes = static_cast<size_t>(block.width) * block.height * 4;
  // Each layer lives twice: the CPU copy and the renderer's copy.
  if (mono) {
    block.mono = Texture::FromSurface(mono);
    block.bytes += 2 * layerBytes;
  }
  if (colour) {
    block.colour = Texture::FromSurface(colour);
    block.bytes += 2 * layerBytes;
  }
  return block;
}

// The result lives in a list entry, so it stays valid until that entry is evicted; use it before
// the next call that may add a block or change the budget.
const TextRenderer::Block& TextRenderer::Cached(std::string_view utf8, int px, int wrapPx, HAlign halign) {
  std::string key(utf8);
  key += '\x1f';
  // Whatever changes the pixels must be in the key, the alignment too, since it shifts lines
  // within the block.
  key += std::to_string(px) + ',' + std::to_string(wrapPx) + ',' + std::to_string(static_cast<int>(halign));
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // Moves the entry to the front as the latest used; splicing keeps the iterators in cache_
    // valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
  }
  lru_.emplace_front(key, Rasterise(utf8, px, wrapPx, halign));
  cache_[key] = lru_.begin();
  cacheBytes_ += lru_.front().second.bytes;
  // Runs after the new bytes are counted, and names the new entry so that it is not evicted
  // itself.
  Evict(&lru_.front().first);
  return lru_.front().second;
}

// Drops the least recently used blocks from the back until the rest fit. keep is compared by
// address, so it must point at the key inside the list entry.
void TextRenderer::Evict(const std::string* keep) {
  while (cacheBytes_ > budget_ && !lru_.empty()) {
    Entry& last = lru_.back();
    if (keep && &last.first == keep) break;  // the block being drawn stays even if it alone is over budget
    cacheBytes_ -= last.second.bytes;
    // The key belongs to the list entry, so the map entry goes first.
    cache_.erase(last.first);
    lru_.pop_back();
  }
}

void TextRenderer::SetCacheBudget(size_t bytes) {
  budget_ = bytes;
  // Nothing is being drawn here, so even the newest block may go.
  Evict(nullptr);
}

// Lays the text out at the whole pixel size and divides the result by k, so the size is in the
// caller's units and follows the rounding of the font size.
Vec2 TextRenderer::MeasureText(std::string_view utf8, float pixelSize, float maxWidth, float scale) {
  if (utf8.empty() || pixelSize <= 0 || chain_.empty()) return {0, 0};
  if (scale <= 0) scale = 1;
  const int px = PixelSize(pixelSize, scale);
  const float k = static_cast<float>(px) / pixelSize;
  // Kept at 1 or more, since 0 would turn wrapping off for a very narrow limit.
  const int wrapPx = maxWidth > 0 ? std::max(1, static_cast<int>(std::floor(maxWidth * k))) : 0;
  std::string key(utf8);
  key += '\x1f';
  // Alignment is left out because it does not change the size.
  key += std::to_string(px) + ',' + std::to_string(wrapPx);
  auto it = measures_.find(key);
  if (it != measures_.end()) return it->second / k;
  const Layout layout = Lay(utf8, px, wrapPx);
  const Vec2 size{layout.width, static_cast<float>(layout.height())};
  if (measures_.size() >= kMaxMeasureEntries) measures_.clear();
  // Stored in pixels: requests that round to the same px and wrapPx share an entry, each dividing
  // by its own k.
  measures_[key] = size;
  return size / k;
}

std::optional<TextRenderer::BlockSize> TextRenderer::SizeOf(float pixelSize, const ScreenRect& box, bool wrap,
                                                           const Affine2D& toPixels, float scale) {
  // Without a given scale, takes the root of the area scale: doubling both axes has determinant 4
  // and gives 2. Rotation and mirroring do not alter it.
  if (scale <= 0) scale = std::sqrt(std::fabs(toPixels.Determinant()));
  // Written this way round so that NaN is refused along with a transform collapsed to nothing.
  if (!(scale > 0)) return std::nullopt;
  BlockSize s;
  s.px = PixelSize(pixelSize, scale);
  s.k = static_cast<float>(s.px) / pixelSize;
  s.wrapPx = wrap ? std::max(1, static_cast<int>(std::floor(box.w * s.k))) : 0;
  return s;
}

// Fills the cache ahead of drawing. The later DrawText finds the block if size, wrap width,
// alignment and derived scale are the same; a box moved elsewhere makes no difference.
void TextRenderer::Prepare(const Renderer& renderer, std::string_view utf8, float pixelSize, const ScreenRect& box,
                           HAlign halign, bool wrap, const Affine2D& transform) {
  if (utf8.empty() || pixelSize <= 0 || chain_.empty()) return;
  if (const auto size = SizeOf(pixelSize, box, wrap, renderer.View() * transform, 0))
    Cached(utf8, size->px, size->wrapPx, halign);
}

void TextRenderer::DrawText(Renderer& renderer, std::string_view utf8, float pixelSize, Color color,
                            const ScreenRect& box, HAlign halign, VAlign valign, bool wrap, float scale) {
  DrawText(renderer, utf8, pixelSize, color, box, halign, valign, wrap, Affine2D::Identity(), scale);
}

void TextRenderer::DrawText(Renderer& renderer, std::string_view utf8, float pixelSize, Color color,
                            const ScreenRect& box, HAlign halign, VAlign valign, bool wrap,
                            const Affine2D& transform, float scale) {
  if (utf8.empty() || pixelSize <= 0 || color.a <= 0 || chain_.empty()) return;
  // A point goes through transform first, then the view.
  const Affine2D toPixels = renderer.View() * transform;
  const auto size = SizeOf(pixelSize, box, wrap, toPixels, scale);
  if (!size) return;
  const float k = size->k;
  const Block& block = Cached(utf8, size->px, size->wrapPx, halign);
  if (!block.mono && !block.colour) return;
  // Back from pixels to the units of the box.
  const float bw = static_cast<float>(block.width) / k, bh = static_cast<float>(block.height) / k;
  const float fx = halign == HAlign::Left ? 0.f : halign == HAlign::Center ? 0.5f : 1.f;
  const float fy = valign == VAlign::Top ? 0.f : valign == VAlign::Middle ? 0.5f : 1.f;
  // Places the whole block in the box: 50 wide in a box of 200, centred, starts 75 in. A block
  // larger than the box sticks out, on both sides when centred.
  Vec2 origin{box.x + (box.w - bw) * fx, box.y + (box.h - bh) * fy};
  if (toPixels.IsAxisAligned()) {
    // Put the block's top-left on a whole output pixel so that glyphs map one texel to one pixel.
    const Vec2 p = toPixels.Apply(origin);
    // The rounding is done in output pixels and carried back through the inverse; without an
    // inverse the origin stays unrounded.
    if (auto inv = toPixels.Inverse()) origin = inv->Apply({std::round(p.x), std::round(p.y)});
  }
  // Clockwise from the top left as laid out, in the space before the view, which toPixels included
  // for sizing and snapping.
  Vec2 corners[4] = {transform.Apply(origin), transform.Apply({origin.x + bw, origin.y}),
                     transform.Apply({origin.x + bw, origin.y + bh}), transform.Apply({origin.x, origin.y + bh})};
  if (block.mono) renderer.DrawQuad(block.mono.get(), UVRect::Full(), corners, color);
  // A white tint keeps the emoji's own colours, while the text's alpha still fades them.
  if (block.colour) renderer.DrawQuad(block.colour.get(), UVRect::Full(), corners, {1, 1, 1, color.a});
}

}  // namespace engine::gfx
