/*
 * Turns a parsed JSON document into a Board, or into nothing plus a message. The checks run in
 * order and the first failure ends the read, so a caller gets a complete board or none. A card is
 * read into a local piece and joins the board after its own checks have passed.
 */
#include "games/tangram/TangramBoard.h"

#include <cmath>
#include <set>

namespace TangramDemo::Scripts {
namespace {

// Needs an array of exactly two numbers. `out` is written before the finite test, so after a false
// result it may hold a value that must not be used.
bool ReadVec2(const nlohmann::json& j, engine::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Boards are a few kilobytes; these bounds keep a broken file from building thousands of objects.
constexpr size_t kMaxPieces = 32;
// Counted per card, not over the whole board.
constexpr size_t kMaxMarkers = 64;
// In canvas units, for either sign: -10000 and 10000 still pass.
constexpr float kMaxCoord = 10000;

}  // namespace

std::optional<Board> ReadBoard(const nlohmann::json& root, std::string& error) {
  // Sets the message and yields an empty optional, so a check can fail in a single return.
  auto fail = [&](const std::string& why) {
    error = "七巧板数据错误: " + why;
    return std::optional<Board>{};
  };
  if (!root.is_object()) return fail("根节点必须是对象");
  Board board;
  // Optional: without the key the default of 1080 by 1920 stands.
  if (root.contains("referenceResolution")) {
    if (!ReadVec2(root["referenceResolution"], board.referenceResolution) || board.referenceResolution.x <= 0 ||
        board.referenceResolution.y <= 0)
      return fail("referenceResolution 必须是两个正数");
  }
  if (!root.contains("cards") || !root["cards"].is_array() || root["cards"].empty())
    return fail("cards 必须是非空数组");
  const auto& cards = root["cards"];
  if (cards.size() > kMaxPieces) return fail("cards 多于 " + std::to_string(kMaxPieces) + " 个");
  std::set<std::string> names;
  for (size_t i = 0; i < cards.size(); ++i) {
    const auto& c = cards[i];
    const std::string at = "cards[" + std::to_string(i) + "] ";
    if (!c.is_object()) return fail(at + "必须是对象");
    BoardPiece p;
    if (!c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty())
      return fail(at + "缺少 name");
    p.name = c["name"].get<std::string>();
    if (p.name.find('/') != std::string::npos) return fail(at + "name 不能含有 /");
    // insert reports false in `second` when an earlier card already has this name.
    if (!names.insert(p.name).second) return fail(at + "name 重复: " + p.name);
    if (!c.contains("picture") || !c["picture"].is_string()) return fail(at + "缺少 picture");
    p.picture = c["picture"].get<std::string>();
    if (!c.contains("size") || !ReadVec2(c["size"], p.size) || p.size.x <= 0 || p.size.y <= 0)
      return fail(at + "size 必须是两个正数");
    if (!c.contains("position") || !ReadVec2(c["position"], p.position)) return fail(at + "position 必须是两个数");
    if (c.contains("rotation")) {
      if (!c["rotation"].is_number() || !std::isfinite(c["rotation"].get<float>())) return fail(at + "rotation 必须是数");
      p.rotation = c["rotation"].get<float>();
    }
    // The key is required, but an empty array is accepted and gives a card without marker points.
    if (!c.contains("markers") || !c["markers"].is_array()) return fail(at + "markers 必须是数组");
    if (c["markers"].size() > kMaxMarkers) return fail(at + "markers 太多");
    for (const auto& m : c["markers"]) {
      engine::Vec2 v;
      if (!ReadVec2(m, v)) return fail(at + "marker 必须是两个数");
      p.markers.push_back(v);
    }
    // A NaN would slip through these comparisons; ReadVec2 has already refused it.
    for (engine::Vec2 v : p.markers)
      if (std::abs(v.x) > kMaxCoord || std::abs(v.y) > kMaxCoord) return fail(at + "marker 超出范围");
    if (std::abs(p.position.x) > kMaxCoord || std::abs(p.position.y) > kMaxCoord) return fail(at + "position 超出范围");
    board.pieces.push_back(std::move(p));
  }
  return board;
}

}  // namespace TangramDemo::Scripts
