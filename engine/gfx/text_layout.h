// Text layout without rasterising: UTF-8 decoding, one font per character, line breaking for CJK and Latin.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gfx {

// Consecutive characters drawn with one font of the fallback chain.
struct FontRun {
  int font = 0;
  std::string utf8;
  bool operator==(const FontRun&) const = default;
};

struct TextLine {
  std::vector<FontRun> runs;
};

// Malformed bytes decode as U+FFFD so that bad input still lays out.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codepoint);

// Picks the font for a character; next is the character after it (0 at the end), so that an emoji
// variation selector can steer the choice.
using FontChooser = std::function<int(char32_t codepoint, char32_t next)>;
// Width of a run in the units maxWidth is given in.
using RunMeasure = std::function<float(const FontRun&)>;

// Lines of runs: "\n" always breaks; with maxWidth > 0 lines also break between CJK characters, emoji and
// words, never before closing or after opening punctuation; a word wider than a line breaks between letters.
// Spaces at a wrapped line's end and at the start of the next are dropped.
std::vector<TextLine> BreakLines(std::string_view utf8, const FontChooser& fontFor, const RunMeasure& measure,
                                 float maxWidth);

}  // namespace engine::gfx
