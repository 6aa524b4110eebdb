// Finding the text fonts on this system: the CJK font, the colour emoji font and a Latin fallback.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine::gfx {

enum class FontRole { Cjk, Emoji, Fallback };

// Candidate files for a role, best first: the environment override (MINDLOFT_FONT for the CJK font,
// MINDLOFT_EMOJI_FONT for emoji), the files where Debian's font packages put them, what the fontconfig
// library matches for the family, then known file names found under the usual font folders.
std::vector<std::string> FontCandidates(FontRole role);

// The first candidate that `accept` takes, or empty. The costly sources (fontconfig, the folder walk)
// are asked only when the cheap ones gave nothing acceptable, so a usual start-up only tests a few paths.
std::string FindFont(FontRole role, const std::function<bool(const std::string&)>& accept);

}  // namespace engine::gfx
