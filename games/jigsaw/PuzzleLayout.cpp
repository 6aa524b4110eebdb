/*
 * Turns a figure's layout from JSON into slots and fragments, back into JSON, and judges whether
 * it can be played. ReadLayout checks only form, such as missing keys and wrong types; CheckLayout
 * looks at meaning, such as matching names, reachable turns and pieces that would overlap. Both
 * gather problems as texts rather than stopping at the first. The overlap test works on the boxes
 * from CoreOf, the same ones the level builder puts on slots and fragments.
 */
#include "games/jigsaw/PuzzleLayout.h"

#include <cmath>
#include <numbers>
#include <set>

#include "engine/world2d/physics2d.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/TangramPieces.h"

namespace PuzzleGame::Scripts {

namespace {

using nlohmann::json;

// A missing optional key returns true and leaves out untouched. A key that is present but
// malformed is an error even when optional, so a bad value is not silently replaced by the
// default.
bool ReadVec2(const json& j, const char* key, engine::Vec2& out, std::vector<std::string>& errors,
              const std::string& where, bool required) {
  if (!j.contains(key)) {
    if (required) errors.push_back(where + ": missing \"" + key + "\"");
    return !required;
  }
  const json& v = j[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    errors.push_back(where + ": \"" + key + "\" is not a pair of numbers");
    return false;
  }
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

// An absent turn is accepted and keeps the struct's default.
bool ReadTurn(const json& j, float& out, std::vector<std::string>& errors, const std::string& where) {
  if (!j.contains("turn")) return true;
  if (!j["turn"].is_number()) {
    errors.push_back(where + ": \"turn\" is not a number");
    return false;
  }
  out = j["turn"].get<float>();
  return true;
}

// An empty name counts as missing, because slots and fragments are paired by name.
bool ReadName(const json& j, std::string& out, std::vector<std::string>& errors, const std::string& where) {
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    errors.push_back(where + ": missing \"name\"");
    return false;
  }
  out = j["name"].get<std::string>();
  return true;
}

json Pair(engine::Vec2 v) { return json::array({v.x, v.y}); }

}  // namespace

std::string LayoutPath(int level) { return "Prefabs/puzzle_level" + std::to_string(level); }

// Returns a layout only if no error was found; otherwise nullopt, with the texts appended to
// errorsOut when given. Wrongly typed figure or guide values are ignored instead of reported.
std::optional<PuzzleLayout> ReadLayout(const json& j, std::vector<std::string>* errorsOut) {
  std::vector<std::string> errors;
  PuzzleLayout layout;
  if (!j.is_object()) {
    errors.push_back("the layout is not an object");
  } else {
    if (j.contains("figure") && j["figure"].is_string()) layout.figure = j["figure"].get<std::string>();
    if (j.contains("guide") && j["guide"].is_boolean()) layout.guide = j["guide"].get<bool>();
    if (!j.contains("top") || !j["top"].is_array()) errors.push_back("missing the slot list \"top\"");
    if (!j.contains("bottom") || !j["bottom"].is_array()) errors.push_back("missing the fragment list \"bottom\"");
  }
  // The lists are walked only when both are known to be arrays; indexing a missing key of a const
  // json is undefined.
  if (errors.empty()) {
    for (size_t i = 0; i < j["top"].size(); ++i) {
      const json& s = j["top"][i];
      std::string where = "slot " + std::to_string(i);
      SlotLayout slot;
      if (!s.is_object()) {
        errors.push_back(where + " is not an object");
        continue;
      }
      ReadName(s, slot.name, errors, where);
      ReadVec2(s, "pos", slot.pos, errors, where, true);
      ReadVec2(s, "size", slot.size, errors, where, true);
      ReadVec2(s, "scale", slot.scale, errors, where, false);
      ReadVec2(s, "pivot", slot.pivot, errors, where, false);
      ReadTurn(s, slot.turn, errors, where);
      if (s.contains("snaps")) {
        if (!s["snaps"].is_array()) errors.push_back(where + ": \"snaps\" is not a list");
        else
          for (const json& p : s["snaps"]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
              errors.push_back(where + ": a snap marker is not a pair of numbers");
              continue;
            }
            slot.snaps.push_back({p[0].get<float>(), p[1].get<float>()});
          }
      }
      // A slot with bad fields is still added, since any error discards the whole layout at the
      // end.
      layout.top.push_back(std::move(slot));
    }
    for (size_t i = 0; i < j["bottom"].size(); ++i) {
      const json& f = j["bottom"][i];
      std::string where = "fragment " + std::to_string(i);
      FragmentLayout frag;
      if (!f.is_object()) {
        errors.push_back(where + " is not an object");
        continue;
      }
      ReadName(f, frag.name, errors, where);
      ReadVec2(f, "size", frag.size, errors, where, true);
      ReadVec2(f, "scale", frag.scale, errors, where, false);
      ReadVec2(f, "pivot", frag.pivot, errors, where, false);
      ReadTurn(f, frag.turn, errors, where);
      layout.bottom.push_back(std::move(frag));
    }
  }
  if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
  if (!errors.empty()) return std::nullopt;
  return layout;
}

// The counterpart of ReadLayout. The guide key is written only when set; snaps are written even
// when empty, as an empty list.
json WriteLayout(const PuzzleLayout& layout) {
  json j;
  j["figure"] = layout.figure;
  if (layout.guide) j["guide"] = true;
  j["top"] = json::array();
  for (const SlotLayout& s : layout.top) {
    json snaps = json::array();
    for (engine::Vec2 p : s.snaps) snaps.push_back(Pair(p));
    // Braces holding only string-keyed pairs become a JSON object.
    j["top"].push_back({{"name", s.name}, {"pos", Pair(s.pos)}, {"turn", s.turn}, {"size", Pair(s.size)},
                        {"scale", Pair(s.scale)}, {"pivot", Pair(s.pivot)}, {"snaps", snaps}});
  }
  j["bottom"] = json::array();
  for (const FragmentLayout& f : layout.bottom)
    j["bottom"].push_back({{"name", f.name}, {"size", Pair(f.size)}, {"scale", Pair(f.scale)},
                           {"pivot", Pair(f.pivot)}, {"turn", f.turn}});
  return j;
}

// The arguments are unused: each piece has the same square on its pivot.
CoreBox CoreOf(int, engine::Vec2, engine::Vec2) {
  // Around the pivot, the point the piece turns about: a fragment on a slot at any angle has its box
  // where the solved piece has it, so a wrong turn never reaches a neighbour.
  return {{0, 0}, {kCoreSize, kCoreSize}};
}

// Applies scale, then turn, then position. With half size h, a slot at (100, 50), turn 90 and
// scale 1, the corner (-h, -h) lands at (100 + h, 50 - h).
std::array<engine::Vec2, 4> SlotCoreCorners(const SlotLayout& slot, int pieceIndex) {
  CoreBox c = CoreOf(pieceIndex, slot.pivot, slot.size);
  const float a = slot.turn * std::numbers::pi_v<float> / 180.f;
  const float cs = std::cos(a), sn = std::sin(a);
  std::array<engine::Vec2, 4> out;
  const float hx = c.size.x / 2, hy = c.size.y / 2;
  const engine::Vec2 local[4] = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
  for (int k = 0; k < 4; ++k) {
    float x = (c.offset.x + local[k].x) * slot.scale.x, y = (c.offset.y + local[k].y) * slot.scale.y;
    out[k] = {slot.pos.x + x * cs - y * sn, slot.pos.y + x * sn + y * cs};
  }
  return out;
}

// Collects each broken rule; an empty result means that the layout passed.
std::vector<std::string> CheckLayout(const PuzzleLayout& layout) {
  std::vector<std::string> errors;
  const size_t n = layout.top.size();
  if (n == 0) errors.push_back("the figure has no slot");
  if (n > static_cast<size_t>(kPieceCount))
    errors.push_back(std::to_string(n) + " slots, but only " + std::to_string(kPieceCount) + " piece pictures exist");
  if (layout.bottom.size() != n)
    errors.push_back(std::to_string(layout.bottom.size()) + " fragments for " + std::to_string(n) + " slots");
  if (layout.guide && n != 1) errors.push_back("the guided figure must have exactly one slot");
  std::set<std::string> slotNames, fragNames;
  for (size_t i = 0; i < n; ++i) {
    const SlotLayout& s = layout.top[i];
    std::string where = "slot " + std::to_string(i) + " \"" + s.name + "\"";
    if (!slotNames.insert(s.name).second) errors.push_back(where + ": name used twice");
    if (s.size.x <= 0 || s.size.y <= 0 || s.scale.x <= 0 || s.scale.y <= 0)
      errors.push_back(where + ": size and scale must be positive");
    if (!Rules::WholeTurns(s.turn, 0)) errors.push_back(where + ": turn is not a whole number of 45° turns");
    // DefaultSnaps fills the gap when a level is built, but a layout must list its own markers to
    // pass here.
    if (s.snaps.empty()) errors.push_back(where + ": no snap markers");
  }
  for (size_t i = 0; i < layout.bottom.size(); ++i) {
    const FragmentLayout& f = layout.bottom[i];
    std::string where = "fragment " + std::to_string(i) + " \"" + f.name + "\"";
    if (!fragNames.insert(f.name).second) errors.push_back(where + ": name used twice");
    if (f.size.x <= 0 || f.size.y <= 0 || f.scale.x <= 0 || f.scale.y <= 0)
      errors.push_back(where + ": size and scale must be positive");
    // Surplus fragments have no slot to be compared with; the count mismatch is already reported.
    if (i >= n) continue;
    const SlotLayout& s = layout.top[i];
    if (f.name != s.name) errors.push_back(where + ": slot " + std::to_string(i) + " is named \"" + s.name + "\"");
    // The turn a fragment must reach is a whole number of taps away from any turn it starts at.
    if (!Rules::WholeTurns(f.turn, s.turn))
      errors.push_back(where + ": its turn and its slot's differ by no whole number of 45° turns");
    // A fragment is placed by its pivot, so equal positions need equal pivots. Tiny differences
    // count as equal: 0.50005 against 0.5 passes, 0.501 does not.
    if (std::fabs(f.pivot.x - s.pivot.x) > 1e-4f || std::fabs(f.pivot.y - s.pivot.y) > 1e-4f)
      errors.push_back(where + ": pivot differs from its slot's, so it cannot lie where the slot is");
  }
  // Names are compared both ways: slots A, B with fragments A, C report B without a fragment and C
  // without a slot.
  for (const std::string& name : slotNames)
    if (!fragNames.count(name)) errors.push_back("slot \"" + name + "\" has no fragment");
  for (const std::string& name : fragNames)
    if (!slotNames.count(name)) errors.push_back("fragment \"" + name + "\" has no slot");
  // Slots past the piece pictures are left out. Each pair is tested once: three pieces give 0-1,
  // 0-2 and 1-2.
  const size_t pieces = std::min(n, static_cast<size_t>(kPieceCount));
  for (size_t i = 0; i < pieces; ++i)
    for (size_t k = i + 1; k < pieces; ++k)
      if (engine::Physics2D::QuadsOverlap(SlotCoreCorners(layout.top[i], static_cast<int>(i)),
                                          SlotCoreCorners(layout.top[k], static_cast<int>(k))))
        errors.push_back("slots " + std::to_string(i) + " and " + std::to_string(k) +
                         " overlap in the solved figure: placing one would push the other away");
  return errors;
}

}  // namespace PuzzleGame::Scripts
