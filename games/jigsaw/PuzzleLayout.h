// A jigsaw level template as a data file ("Prefabs/puzzle_level{n}"): the figure's slots and the
// bar's fragments. Read by the board, written by the level editor, checked by the level checker;
// the format is described in docs/puzzle_layout.md.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace PuzzleGame::Scripts {

// One slot of "Top": where fragment i lies when the figure is solved.
struct SlotLayout {
  std::string name;
  engine::Vec2 pos;  // local position in the template (canvas units, y up)
  float turn = 0;    // z angle in degrees
  engine::Vec2 size;
  engine::Vec2 scale{1, 1};
  engine::Vec2 pivot{0.5f, 0.5f};
  std::vector<engine::Vec2> snaps;  // snap markers in the slot's local space (the editor's magnets)
};

// One fragment of "Bottom", as the bar shows it before play turns it at random.
struct FragmentLayout {
  std::string name;
  engine::Vec2 size;
  engine::Vec2 scale{1, 1};
  engine::Vec2 pivot{0.5f, 0.5f};
  float turn = 0;
};

struct PuzzleLayout {
  std::string figure;  // what the figure shows ("house", "boat", ...)
  bool guide = false;  // the first level: its one fragment carries the guide
  std::vector<SlotLayout> top;
  std::vector<FragmentLayout> bottom;
};

// "Prefabs/puzzle_level{level}".
std::string LayoutPath(int level);

// Reads a layout; a malformed file gives nothing and, when asked, the reasons.
std::optional<PuzzleLayout> ReadLayout(const nlohmann::json& j, std::vector<std::string>* errors = nullptr);
nlohmann::json WriteLayout(const PuzzleLayout& layout);

// Each piece's overlap box: a small square around its pivot, so that fragments lying side by side
// in a figure do not touch, while one dropped on an occupied slot does.
inline constexpr float kCoreSize = 40;
struct CoreBox {
  engine::Vec2 offset;  // in the element's local space
  engine::Vec2 size;
};
// `size`: the element's size (the picture's own size when omitted).
CoreBox CoreOf(int pieceIndex, engine::Vec2 pivot, engine::Vec2 size = {});
// The corners of slot i's overlap box in template space.
std::array<engine::Vec2, 4> SlotCoreCorners(const SlotLayout& slot, int pieceIndex);

// The rules a shipped layout keeps: at least one slot and no more than there are piece pictures,
// as many fragments as slots, names unique and paired slot i to fragment i, a fragment's pivot that
// of its slot, every turn difference a whole number of 45° turns, positive sizes and scales, snap
// markers on every slot, and solved slots whose overlap boxes do not touch.
std::vector<std::string> CheckLayout(const PuzzleLayout& layout);

}  // namespace PuzzleGame::Scripts
