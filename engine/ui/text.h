// A text element: UTF-8 text (Chinese and colour emoji) with size, colour and alignment.
#pragma once
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

namespace gfx {
class TextRenderer;
}

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  Text() { SetRaycastTarget(false); }
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  bool wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }
  bool bold() const { return bold_; }
  void SetBold(bool on) { bold_ = on; }

  // The size the text takes at its font size, wrapped at maxWidth when that is above 0 (zero when
  // no font could be found).
  Vec2 PreferredSize(float maxWidth = 0) const;

  void Draw(const UIDrawContext& ctx) override;
  // One text renderer for the process: fonts are found once and rasterised blocks shared.
  static gfx::TextRenderer& Fonts();
  // Lays out, ahead of its first showing, what Draw with this context would draw; draws nothing.
  void Prepare(const UIDrawContext& ctx) const;
  std::string TypeName() const override { return "Text"; }

 private:
  std::string text_;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool wrap_ = true;
  bool bold_ = false;
};

}  // namespace engine
