// BreakLines and the UTF-8 helpers.
#include "engine/gfx/text_layout.h"

#include <algorithm>

namespace engine::gfx {

namespace {

// Turns UTF-8 text into lines of font runs. The text is decoded to characters, each gets a font
// (joiners take that of the character before), and each stretch between newlines goes to the
// breaker. The breaker groups characters that must stay together into units, then places the units
// one by one, emitting a line when the next does not fit. Characters and fonts are parallel arrays
// addressed by the same indices throughout. A line's width is the sum of its units' widths, each
// measured separately.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZwj = 0x200D;

// Characters that belong to the one before them: variation selectors, skin tones, keycaps, tags, accents.
bool IsJoiner(char32_t c) {
  return c == kZwj || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
         (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0300 && c <= 0x036F);
}

// Characters a line may break before and after (ideographs, kana, hangul, full-width forms, emoji).
bool IsWide(char32_t c) {
  // Everything from U+2E80 up counts, including the U+FFFD that stands for malformed bytes.
  return c >= 0x2E80 || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x1100 && c <= 0x11FF);
}

bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"，。、！？；：）》」』】〉〕…～”’,.!?;:)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kSet = U"（《「『【〈〔“‘([{";
  return kSet.find(c) != std::u32string_view::npos;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

struct Unit {
  size_t begin, end;  // character indices, end exclusive
  bool space = false;
  bool word = false;  // ends in a letter of a word that the next letter continues
};

class Breaker {
 public:
  // Keeps references to the arguments, so they must outlive the breaker.
  Breaker(const std::u32string& cps, const std::vector<int>& fonts, const RunMeasure& measure, float maxWidth)
      : cps_(cps), fonts_(fonts), measure_(measure), maxWidth_(maxWidth) {}

  // Emits at least one line even for an empty range, which is how blank lines survive.
  void Paragraph(size_t begin, size_t end) {
    std::vector<Unit> units;
    for (size_t i = begin; i < end; ++i) {
      const char32_t c = cps_[i];
      const bool afterZwj = i > begin && cps_[i - 1] == kZwj;
      Unit* last = units.empty() ? nullptr : &units.back();
      if (IsSpace(c)) {
        units.push_back({i, i + 1, true, false});
      } else if (last && !last->space &&
                 (IsJoiner(c) || afterZwj || NoBreakBefore(c) || NoBreakAfter(cps_[last->end - 1]))) {
        // Glues closing punctuation to what it follows, a character to the opening bracket before
        // it, and joined emoji into one unit.
        last->end = i + 1;
        // The last base character decides whether letters may go on: "3.14" stays one unit, while
        // a full-width comma ends the word. A joiner leaves this unchanged, so an accent does not
        // split a word.
        if (!IsJoiner(c)) last->word = !IsWide(c);
      } else if (IsWide(c)) {
        units.push_back({i, i + 1, false, false});
      } else if (last && last->word) {
        last->end = i + 1;
      } else {
        units.push_back({i, i + 1, false, true});
      }
    }
    line_.clear();
    width_ = 0;
    wrapped_ = false;
    for (const Unit& u : units) Place(u, true);
    Emit();
  }

  std::vector<TextLine> lines;

 private:
  float Measure(const Unit& u) const {
    float w = 0;
    for (const FontRun& r : Runs(u.begin, u.end)) w += measure_(r);
    return w;
  }

  std::vector<FontRun> Runs(size_t begin, size_t end) const {
    std::vector<FontRun> runs;
    for (size_t i = begin; i < end; ++i) {
      if (runs.empty() || runs.back().font != fonts_[i]) runs.push_back({fonts_[i], {}});
      AppendUtf8(runs.back().utf8, cps_[i]);
    }
    return runs;
  }

  // Leading spaces alone do not count, so an indent never ends up as a line of its own before a
  // wide word.
  bool HasInk() const {
    return std::any_of(line_.begin(), line_.end(), [](const Unit& u) { return !u.space; });
  }

  // splittable is false for the pieces of a split unit, which ends the recursion after one level.
  void Place(const Unit& u, bool splittable) {
    const float w = Measure(u);
    if (u.space) {
      // Spaces are dropped here after a wrap, but a paragraph's own indent is kept.
      if (wrapped_ && line_.empty()) return;
      line_.push_back(u);
      width_ += w;
      return;
    }
    // A unit that fits exactly stays: with a limit of 100, 70 + 30 fits and 70 + 31 wraps.
    if (maxWidth_ > 0 && HasInk() && width_ + w > maxWidth_) {
      while (!line_.empty() && line_.back().space) line_.pop_back();
      Emit();
      wrapped_ = true;
    }
    if (maxWidth_ > 0 && splittable && w > maxWidth_ && u.end - u.begin > 1) {
      // Too wide for any line: break between characters, keeping joiners with their base.
      size_t i = u.begin;
      while (i < u.end) {
        size_t j = i + 1;
        while (j < u.end && (IsJoiner(cps_[j]) || cps_[j - 1] == kZwj)) ++j;
        // A piece goes on the current line or wraps like any unit, so text after the split word
        // can follow its last piece. A character wider than the limit still gets placed.
        Place({i, j, false, false}, false);
        i = j;
      }
      return;
    }
    line_.push_back(u);
    width_ += w;
  }

  void Emit() {
    TextLine line;
    for (const Unit& u : line_) {
      for (FontRun& r : Runs(u.begin, u.end)) {
        // Joins neighbouring units of one font again, so that they are drawn as one run.
        if (!line.runs.empty() && line.runs.back().font == r.font) {
          line.runs.back().utf8 += r.utf8;
        } else {
          line.runs.push_back(std::move(r));
        }
      }
    }
    lines.push_back(std::move(line));
    line_.clear();
    width_ = 0;
  }

  const std::u32string& cps_;
  const std::vector<int>& fonts_;
  const RunMeasure& measure_;
  float maxWidth_;
  std::vector<Unit> line_;
  float width_ = 0;
  bool wrapped_ = false;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length; 0 marks a stray continuation byte or an invalid
    // lead.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(kReplacement);
      // Skips a single byte, so decoding picks up again at the next valid lead; a three-byte
      // character cut after two bytes gives two U+FFFD.
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E4 BD A0 grows from 0x4 to 0x13D to 0x4F60.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The value is not checked; DecodeUtf8 yields no surrogates or values past U+10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::vector<TextLine> BreakLines(std::string_view utf8, const FontChooser& fontFor, const RunMeasure& measure,
                                 float maxWidth) {
  std::u32string cps = DecodeUtf8(utf8);
  // Must come before the fonts are chosen, so that both arrays keep the same indices.
  std::erase(cps, U'\r');
  std::vector<int> fonts(cps.size(), 0);
  for (size_t i = 0; i < cps.size(); ++i) {
    const bool attached = i > 0 && (IsJoiner(cps[i]) || cps[i - 1] == kZwj) && cps[i - 1] != U'\n';
    fonts[i] = attached ? fonts[i - 1] : fontFor(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0);
  }
  Breaker breaker(cps, fonts, measure, maxWidth);
  // Empty text has no lines, whereas a lone newline gives two empty ones.
  if (cps.empty()) return {};
  size_t start = 0;
  for (size_t i = 0; i <= cps.size(); ++i) {
    // The extra step at the end of the text closes the last paragraph.
    if (i == cps.size() || cps[i] == U'\n') {
      breaker.Paragraph(start, i);
      start = i + 1;
    }
  }
  return std::move(breaker.lines);
}

}  // namespace engine::gfx
