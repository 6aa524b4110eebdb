/*
 * Passes a text element's string, size, box and anchor to one process-wide text renderer that
 * measures and draws. Draw and Prepare hand over the same text, size, box, wrap and transform, so
 * work prepared ahead fits the later drawing.
 */
#include "engine/ui/text.h"

#include <memory>

#include "engine/gfx/text_renderer.h"

namespace engine {

gfx::TextRenderer& Text::Fonts() {
  static auto* r = new gfx::TextRenderer();  // never freed: fonts may be used until exit
  return *r;
}

namespace {

gfx::HAlign HOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return gfx::HAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return gfx::HAlign::Right;
    default: return gfx::HAlign::Center;
  }
}
// Covers the anchor's vertical half, as HOf does the horizontal: UpperLeft becomes Left and Top,
// while the middle row takes the default.
gfx::VAlign VOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return gfx::VAlign::Top;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return gfx::VAlign::Bottom;
    default: return gfx::VAlign::Middle;
  }
}
}  // namespace

Vec2 Text::PreferredSize(float maxWidth) const {
  if (text_.empty() || !Fonts().HasFonts()) return {};
  return Fonts().MeasureText(text_, static_cast<float>(fontSize_), maxWidth);
}

void Text::Draw(const UIDrawContext& ctx) {
  if (text_.empty()) return;
  Color c = color();
  // Tint scales all four channels, ctx.alpha only opacity: alpha 0.8 under white tint and
  // ctx.alpha 0.5 gives 0.4.
  c = {c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b, c.a * ctx.tint.a * ctx.alpha};
  if (c.a <= 0.001f) return;
  Fonts().DrawText(*ctx.renderer, text_, static_cast<float>(fontSize_), c, gfx::ScreenRect{0, 0, ctx.size.x, ctx.size.y},
                   HOf(alignment_), VOf(alignment_), wrap_, ctx.toScreen);
}

void Text::Prepare(const UIDrawContext& ctx) const {
  if (text_.empty() || !ctx.renderer) return;
  // Colour plays no part here, so fully transparent text is still prepared although Draw would
  // skip it.
  Fonts().Prepare(*ctx.renderer, text_, static_cast<float>(fontSize_), gfx::ScreenRect{0, 0, ctx.size.x, ctx.size.y},
                  HOf(alignment_), wrap_, ctx.toScreen);
}

}  // namespace engine
