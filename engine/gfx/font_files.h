// Finding the text fonts on this system: the CJK font, the colour emoji font and a Latin fallback.
#pragma once
#include <string>
#include <vector>

namespace engine::gfx {

enum class FontRole { Cjk, Emoji, Fallback };

// Candidate files for a role, best first: the environment override (MINDLOFT_FONT for the CJK font,
// MINDLOFT_EMOJI_FONT for emoji), what fontconfig's fc-match names, then known file names found under the
// usual font folders. Callers take the first that opens and has the glyphs the role needs.
std::vector<std::string> FontCandidates(FontRole role);

}  // namespace engine::gfx
