/*
 * Keeps the window's rectangle as a small JSON object with integer keys x, y, w and h. Loading is
 * all or nothing: one missing, non-integer or out-of-range value discards the whole place.
 */
#include "app/window_place.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace app {

std::optional<WindowPlace> LoadWindowPlace(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // A few dozen bytes; anything longer is not ours.
  std::string text(512, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short file fails the read, but gcount still tells how much arrived; the padding must go
  // before parsing.
  text.resize(static_cast<size_t>(in.gcount()));
  // With exceptions off, malformed text gives a discarded value, which the object test below
  // rejects.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto get = [&](const char* k, int lo, int hi, int& out) {
    if (!j.contains(k) || !j[k].is_number_integer()) return false;
    // Range-checked as a long long before narrowing, so a huge number cannot wrap into a plausible
    // size.
    const long long v = j[k].get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
  };
  WindowPlace p;
  if (!get("x", -32768, 32768, p.x) || !get("y", -32768, 32768, p.y) || !get("w", 200, 16384, p.w) ||
      !get("h", 200, 16384, p.h))
    return std::nullopt;
  return p;
}

void SaveWindowPlace(const std::string& path, const WindowPlace& place) {
  std::ofstream out(path, std::ios::trunc);
  out << nlohmann::json{{"x", place.x}, {"y", place.y}, {"w", place.w}, {"h", place.h}}.dump() << "\n";
  // A failed open also ends here, since the stream stays in its failed state.
  if (!out.flush()) engine::Log::Warning("无法保存窗口位置: " + engine::Log::Quote(path));
}

}  // namespace app
