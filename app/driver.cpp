/*
 * Plays a text script against the running game on a fixed clock of 1/60 s a frame. The text goes
 * from ReadScript to ParseScript, which turns the whole script into DriverSteps before RunIn hands
 * the first one to Run. Run queues pointer events on the UI and steps the world after each, or
 * writes a result through WriteFile. ParseScript and RunIn turn a failure into a DriverError with
 * the script name, line number and quoted line. FindTarget and Dump read the live object tree and
 * share the "Name[i]" way of telling siblings apart.
 */
#include "app/driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/sdk_bridge.h"
#include "engine/startup_phases.h"
#include "engine/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "engine/world2d/line_renderer.h"
#include "engine/world2d/sprite_renderer.h"
#include "engine/world2d/tilemap.h"

namespace app {
namespace {
constexpr size_t kQuotedWord = 40;  // a word echoed inside a reason

// The words are views into `line`, so its text must outlive them. A newline does not split words
// here; ParseScript has already cut the script at them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !space(line[i])) ++i;
    // Blanks at the end of a line leave `start` at the end, which would otherwise add an empty
    // word.
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

std::string Word(std::string_view w) { return QuoteForMessage(w, kQuotedWord); }

// std::to_string gives six decimals: "0.500000" becomes "0.5". For "100000.000000" the trim stops
// at the point, so the zeros before it stay, and then the point goes too.
std::string Bound(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// A finite decimal number within [lo, hi]; "nan", "inf" and overflowing values are refused.
float Number(std::string_view s, const char* what, float lo, float hi) {
  double v = 0;
  const char* begin = s.data();
  // std::from_chars reads a minus sign but refuses a plus, so the plus is stepped over.
  if (!s.empty() && s[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
  // The `end` test refuses a number with a tail, such as "12px". NaN needs isfinite: it compares
  // false with both bounds and would pass the range test.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi)
    throw DriverError(std::string(what) + " must be a number from " + Bound(lo) + " to " + Bound(hi) + ", got " +
                      Word(s));
  return static_cast<float>(v);
}

// Stricter than Number: a leading plus is refused, and "1.5" fails because reading stops at the
// point.
int WholeNumber(std::string_view s, const char* what, int lo, int hi) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    throw DriverError(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", got " + Word(s));
  return v;
}

nlohmann::json ColorJson(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// The turn in the plane: degrees counter-clockwise, 0 up to 360, to a hundredth.
float Turn(const engine::GameObject& g) {
  float z = std::fmod(g.transform().eulerAngles().z, 360.f);
  // std::fmod keeps the sign of the angle, so -90 arrives negative and becomes 270.
  if (z < 0) z += 360.f;
  z = std::round(z * 100) / 100;
  // Rounding can lift 359.997 to 360, which is the same turn as 0.
  return z >= 360.f ? 0.f : z;
}

// Visits a parent before its children, in sibling order. `fn` must not add or remove objects in
// the lists being walked, since the loops hold iterators into them.
void Walk(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  fn(go);
  for (auto& c : go->children()) Walk(c.get(), fn);
}

// Path segments of the objects in `list`: the name, with "[i]" when siblings share it.
std::vector<std::string> Segments(const std::vector<std::unique_ptr<engine::GameObject>>& list) {
  // Counted in a first pass, so that the first of several namesakes gets its index too: A, B, A
  // give "A[0]", "B", "A[1]".
  std::map<std::string, int> count, seen;
  for (auto& g : list) ++count[g->name()];
  std::vector<std::string> out;
  out.reserve(list.size());
  for (auto& g : list) {
    const std::string& n = g->name();
    out.push_back(count[n] > 1 ? n + "[" + std::to_string(seen[n]++) + "]" : n);
  }
  return out;
}

struct Segment {
  std::string name;
  int index = -1;  // -1: any sibling of this name
};

// "List/Item[2]" gives {"List", -1} and {"Item", 2}. Two slashes in a row give a segment with an
// empty name, which matches only an object with an empty name.
std::vector<Segment> SplitPath(const std::string& path) {
  std::vector<Segment> out;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Segment s{part, -1};
    size_t open = part.rfind('[');
    // At least one character must stand between the brackets. "Item[]" and "Item[x]" are not
    // indexes and stay whole as plain names.
    if (open != std::string::npos && part.size() > open + 2 && part.back() == ']') {
      std::string_view digits(part.data() + open + 1, part.size() - open - 2);
      int i = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
      if (ec == std::errc() && end == digits.data() + digits.size() && i >= 0) s = {part.substr(0, open), i};
    }
    out.push_back(std::move(s));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

// The object at segments[at...] among `list`, trying every sibling a plain name allows.
engine::GameObject* Resolve(const std::vector<std::unique_ptr<engine::GameObject>>& list,
                            const std::vector<Segment>& segments, size_t at) {
  const Segment& s = segments[at];
  int seen = 0;
  for (auto& g : list) {
    if (g->name() != s.name) continue;
    // `seen` counts only siblings of this name, and only when an index is asked for: with Item[1]
    // the first Item is passed over and the second is taken.
    if (s.index >= 0 && seen++ != s.index) continue;
    engine::GameObject* found = nullptr;
    // Visibility is asked of the last object alone; the objects on the way to it only have to
    // match by name.
    if (at + 1 == segments.size()) found = engine::UISystem::IsVisible(*g) ? g.get() : nullptr;
    else found = Resolve(g->children(), segments, at + 1);
    // An index settles the choice, even when nothing is found below it. A plain name goes on to
    // the next namesake: if the first Item has no visible Button, "List/Item/Button" tries the
    // second.
    if (found || s.index >= 0) return found;
  }
  return nullptr;
}

// The error code is passed in because a later close or unlink may change errno before the message
// is built.
std::string SysError(const std::string& what, const std::string& path, int err) {
  return "cannot " + what + " " + QuoteForMessage(path, kQuotedWord * 2) + ": " + std::strerror(err);
}

// write may take only part of the text, so the loop goes on from `done`. On false, errno holds the
// reason, which WriteFile reads at once.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal came before any byte was written; the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is given here for the message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

// `chars` counts characters, not bytes, and an escape counts as one, so the result can be longer
// than maxChars bytes.
std::string QuoteForMessage(std::string_view text, size_t maxChars) {
  std::string out;
  size_t chars = 0, i = 0;
  for (; i < text.size() && chars < maxChars; ++chars) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 gets length 1 and is escaped below.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (len > 1) {
      bool whole = i + len <= text.size();
      // Continuation bytes start with the bits 10, which is 2 after the shift. The length test
      // comes first, so a sequence cut off by the end of the text is not read past it.
      for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
      if (!whole) len = 0;  // a broken sequence: its lead byte is shown escaped
    }
    if (len >= 1 && !(len == 1 && (c < 0x20 || c == 0x7f || c >= 0x80))) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      static const char* hex = "0123456789abcdef";
      if (c == '\t') out += "\\t";
      else if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
      // Only one byte is used up, so the bytes after a broken lead byte are judged afresh.
      i += 1;
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

// The world and the UI are kept by reference and must outlive the driver. `renderer` may be null:
// only the screenshot step needs it, and throws without it.
Driver::Driver(engine::World& world, engine::UISystem& ui, engine::gfx::Renderer* renderer)
    : world_(world), ui_(ui), renderer_(renderer) {}

std::optional<DriverStep> Driver::ParseLine(std::string_view raw) {
  // A '#' starts a comment even inside a word, so no argument can hold one. Without a '#', find
  // gives npos and substr keeps the whole line.
  std::string_view line = raw.substr(0, raw.find('#'));
  auto w = Words(line);
  if (w.empty()) return std::nullopt;
  const std::string cmd(w[0]);
  // `n` leaves out the command word, and extra words are refused as well. It must run before any
  // w[1] or point() below, which index without a check.
  auto need = [&](size_t n) {
    if (w.size() != n + 1) throw DriverError(Word(cmd) + " takes " + std::to_string(n) + " argument(s)");
  };
  auto point = [&](size_t i) {
    return engine::Vec2{Number(w[i], "x", -kMaxCoordinate, kMaxCoordinate),
                        Number(w[i + 1], "y", -kMaxCoordinate, kMaxCoordinate)};
  };
  using K = DriverStep::Kind;
  DriverStep s;
  if (cmd == "frames") {
    need(1);
    s.kind = K::Frames;
    s.frames = WholeNumber(w[1], "frame count", 0, kMaxFrames);
  } else if (cmd == "wait") {
    need(1);
    s.kind = K::Wait;
    s.seconds = Number(w[1], "seconds", 0, kMaxSeconds);
  } else if (cmd == "tap" || cmd == "press" || cmd == "release") {
    need(2);
    s.kind = cmd == "tap" ? K::Tap : cmd == "press" ? K::Press : K::Release;
    s.a = point(1);
  } else if (cmd == "tap_name") {
    need(1);
    s.kind = K::TapName;
    s.argument = w[1];
  } else if (cmd == "drag") {
    need(5);
    s.kind = K::Drag;
    // The words are x1 y1 x2 y2 seconds: "drag 100 200 100 800 0.5" goes from (100, 200) to (100,
    // 800).
    s.a = point(1);
    s.b = point(3);
    s.seconds = Number(w[5], "seconds", 0, kMaxDragSeconds);
  } else if (cmd == "swipe") {
    need(1);
    s.kind = K::Swipe;
    // Only the offset is stored; Run adds it to a fixed start. Y grows downwards, so up is
    // negative.
    if (w[1] == "left") s.b = {-300, 0};
    else if (w[1] == "right") s.b = {300, 0};
    else if (w[1] == "up") s.b = {0, -300};
    else if (w[1] == "down") s.b = {0, 300};
    else throw DriverError("swipe takes left, right, up or down");
  } else if (cmd == "dump" || cmd == "screenshot" || cmd == "prefs" || cmd == "sdk" || cmd == "log") {
    need(1);
    s.kind = cmd == "dump"         ? K::Dump
             : cmd == "screenshot" ? K::Screenshot
             : cmd == "prefs"      ? K::Prefs
             : cmd == "sdk"        ? K::Sdk
                                   : K::Log;
    // For these steps the word is the file to write. It is not looked at until the step runs.
    s.argument = w[1];
  } else {
    throw DriverError("unknown step " + Word(cmd));
  }
  return s;
}

std::vector<DriverStep> Driver::ParseScript(std::string_view script, const std::string& name) {
  std::vector<DriverStep> steps;
  int n = 0;
  for (size_t start = 0; start < script.size();) {
    size_t end = script.find('\n', start);
    std::string_view line = script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Blank and comment lines count too, so the number matches the one an editor shows.
    ++n;
    try {
      if (auto s = ParseLine(line)) {
        s->line = n;
        steps.push_back(std::move(*s));
      }
    } catch (const DriverError& e) {
      throw DriverError(name + ":" + std::to_string(n) + ": " + e.what() + " (in \"" +
                        QuoteForMessage(line, kQuotedChars) + "\")");
    }
    // The last line may lack a newline. When there is one, the loop ends by `start` reaching the
    // size, with no extra empty line.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return steps;
}

void Driver::RunFile(const std::string& path) { RunText(ReadScript(path), path); }

std::string Driver::ReadScript(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Judged before opening: opening a FIFO would wait for a writer, and a device never ends.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) throw DriverError("cannot read script " + path + ": no such file");
  if (fs::is_directory(st)) throw DriverError("cannot read script " + path + ": it is a folder");
  if (!fs::is_regular_file(st)) throw DriverError("cannot read script " + path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DriverError("cannot read script " + path);
  // Read in pieces up to the cap: a buffer of the cap's size would hold 16 MB for a script of a
  // few lines, the whole run long.
  std::string text;
  char piece[64 * 1024];
  // The last, short read sets the fail bit though it brought bytes, so the loop is steered by
  // gcount and not by the stream's state.
  while (in.read(piece, sizeof piece), in.gcount() > 0) {
    text.append(piece, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
      throw DriverError("cannot read script " + path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB");
  }
  // Reaching the end sets only the eof and fail bits; bad means a real read error, and the text
  // may be incomplete.
  if (in.bad()) throw DriverError("cannot read script " + path);
  return text;
}

void Driver::RunText(std::string_view script, const std::string& name) {
  // A mistake in the last line thus stops the script before its first step has touched the game.
  const std::vector<DriverStep> steps = ParseScript(script, name);
  for (const DriverStep& s : steps) RunIn(script, name, s);
}

// `s` must come from this same `script`, because its line number is used to find the quote. Any
// std::exception is wrapped, not just DriverError.
void Driver::RunIn(std::string_view script, const std::string& name, const DriverStep& s) {
  try {
    Run(s);
  } catch (const std::exception& e) {
    // The line again, for the quote.
    size_t start = 0;
    for (int k = 1; k < s.line && start != std::string_view::npos; ++k) {
      start = script.find('\n', start);
      if (start != std::string_view::npos) ++start;
    }
    std::string_view line = start == std::string_view::npos ? std::string_view() : script.substr(start);
    line = line.substr(0, line.find('\n'));
    throw DriverError(name + ":" + std::to_string(s.line) + ": " + e.what() + " (in \"" +
                      QuoteForMessage(line, kQuotedChars) + "\")");
  }
}

// Errors come out with the bare reason, as there is no script name or line number to add.
void Driver::RunLine(const std::string& line) {
  if (auto s = ParseLine(line)) Run(*s);
}

// The press and the release each get a frame of their own, so a tap moves the game on by two
// frames.
void Driver::Tap(engine::Vec2 p) {
  ui_.QueuePointerDown(p);
  world_.Step(kFrame);
  ui_.QueuePointerUp(p);
  world_.Step(kFrame);
}

void Driver::Drag(engine::Vec2 a, engine::Vec2 b, float seconds) {
  // The count is cut down to whole frames, with at least two moves: 0.11 s gives 6.6, so 6, and 0
  // s still gives 2. The press and the release add a frame each.
  int steps = std::max(2, static_cast<int>(seconds / kFrame));
  ui_.QueuePointerDown(a);
  world_.Step(kFrame);
  for (int i = 1; i <= steps; ++i) {
    // Counting from 1 makes the last t equal 1, so the pointer has reached b a frame before it is
    // released.
    float t = static_cast<float>(i) / steps;
    ui_.QueuePointerMove(a + (b - a) * t);
    world_.Step(kFrame);
  }
  ui_.QueuePointerUp(b);
  world_.Step(kFrame);
}

void Driver::WriteFile(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  fs::path p(path);
  std::error_code ec;
  if (p.has_parent_path()) {
    fs::create_directories(p.parent_path(), ec);
    if (ec) throw DriverError(SysError("create the folder of", path, ec.value()));
  }
  // A regular file (or a new one) is written beside and renamed over, so a failure never leaves it
  // half-written; anything else (a device, a pipe) is written in place.
  const fs::file_status st = fs::status(p, ec);
  const bool replace = !fs::exists(st) || fs::is_regular_file(st);
  // The partial file lies in the same folder because rename cannot move a file across file
  // systems.
  const std::string target = replace ? path + ".partial" : path;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw DriverError(SysError("write", path, errno));
  bool ok = WriteAll(fd, text);
  // Saved before close, which may set errno itself.
  int err = ok ? 0 : errno;
  // Some file systems report a failed write only on close. An earlier error is kept, as it is the
  // first cause.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && replace && ::rename(target.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    // Only the partial file is removed; a device or pipe written in place is left alone.
    if (replace) ::unlink(target.c_str());
    throw DriverError(SysError("write", path, err));
  }
}

engine::GameObject* Driver::FindTarget(const std::string& nameOrPath) const {
  // A path starts at a root object. Without a slash, "Item[1]" is not an index but a literal name.
  if (nameOrPath.find('/') != std::string::npos) return Resolve(world_.roots(), SplitPath(nameOrPath), 0);
  engine::GameObject* found = nullptr;
  for (auto& r : world_.roots()) {
    Walk(r.get(), [&](engine::GameObject* g) {
      // Walk cannot be stopped midway, so the `found` test keeps the first match in parent-first
      // order.
      if (!found && g->name() == nameOrPath && engine::UISystem::IsVisible(*g)) found = g;
    });
    if (found) break;
  }
  return found;
}

nlohmann::json Driver::Dump() const {
  nlohmann::json list = nlohmann::json::array();
  // Ids start at 1, so a parent of 0 marks a root. They hold within one dump only.
  int nextId = 0;
  std::function<void(engine::GameObject*, const std::string&, int)> visit = [&](engine::GameObject* g,
                                                                                 const std::string& path, int parent) {
    const int id = ++nextId;
    auto b = engine::UISystem::ScreenBounds(*g);
    const engine::Vec3 scale = g->transform().lossyScale();
    nlohmann::json o = {{"id", id},
                        {"parent", parent},
                        {"path", g->Path()},
                        {"uniquePath", path},
                        {"name", g->name()},
                        {"active", g->activeInHierarchy()},
                        {"visible", engine::UISystem::IsVisible(*g)},
                        {"rect", {b.x, b.y, b.w, b.h}},
                        {"turn", Turn(*g)},
                        {"scale", {scale.x, scale.y}}};
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : g->components()) comps.push_back(c->TypeName());
    o["components"] = comps;
    if (auto* t = g->GetComponent<engine::Text>()) {
      o["text"] = t->text();
      o["color"] = ColorJson(t->color());
    }
    if (auto* i = g->GetComponent<engine::Image>()) {
      if (i->sprite()) o["sprite"] = i->sprite()->path;
      // On an object with both a Text and an Image, this replaces the text's colour.
      o["color"] = ColorJson(i->color());
    }
    if (auto* s = g->GetComponent<engine::Selectable>()) o["interactable"] = s->IsInteractable();
    // A card turning over about its upright axis (the memory cards) shows how far: 0 face on, 90
    // edge on, at which point it changes face.
    if (float y = std::fabs(std::fmod(g->transform().localEulerAngles().y, 360.f)); y > 0.01f && y < 359.99f)
      o["flip"] = std::round(y * 100) / 100;
    // The 2D world as a tester reads it: where things stand, what each tile cell shows and its turn.
    if (!g->GetComponentInParent<engine::Canvas>()) {
      const engine::Vec3 p = g->transform().localPosition();
      o["local"] = {p.x, p.y, p.z};
    }
    if (auto* sr = g->GetComponent<engine::SpriteRenderer>())
      if (sr->sprite()) o["sprite"] = sr->sprite()->path;
    if (auto* lr = g->GetComponent<engine::LineRenderer>()) {
      nlohmann::json pts = nlohmann::json::array();
      for (const auto& q : lr->GetPositions()) pts.push_back({q.x, q.y});
      o["points"] = pts;
    }
    if (auto* tm = g->GetComponent<engine::Tilemap>()) {
      nlohmann::json cells = nlohmann::json::array();
      // Each cell's turn is a count of quarter turns times 90, so 3 gives 270. A tile without a
      // sprite gets an empty path.
      tm->ForEachCell([&](const engine::Tilemap::Cell& c) {
        cells.push_back({{"cell", {c.pos.x, c.pos.y}},
                         {"tile", c.tile->name},
                         {"sprite", c.tile->sprite ? c.tile->sprite->path : ""},
                         {"turn", tm->GetQuarterTurns(c.pos) * 90}});
      });
      o["cells"] = cells;
    }
    // Added before the children are visited, so parents come before their children and the entry
    // with id n is at index n - 1.
    list.push_back(std::move(o));
    const auto segments = Segments(g->children());
    for (size_t k = 0; k < segments.size(); ++k) visit(g->children()[k].get(), path + "/" + segments[k], id);
  };
  const auto roots = Segments(world_.roots());
  for (size_t k = 0; k < roots.size(); ++k) visit(world_.roots()[k].get(), roots[k], 0);
  return list;
}

void Driver::Run(const DriverStep& s) {
  using K = DriverStep::Kind;
  switch (s.kind) {
    case K::Frames: world_.Frames(s.frames, kFrame); break;
    case K::Wait: world_.Advance(s.seconds, kFrame); break;
    case K::Tap: Tap(s.a); break;
    // Press and Release are separate steps so that a script can put frames or a wait between them,
    // as for a long press.
    case K::Press:
      ui_.QueuePointerDown(s.a);
      world_.Step(kFrame);
      break;
    case K::Release:
      ui_.QueuePointerUp(s.a);
      world_.Step(kFrame);
      break;
    // The target is looked up when the step runs, so earlier steps may have created it. The tap
    // then goes to the middle of its rectangle: x 100 and width 80 give 140.
    case K::TapName: {
      auto* g = FindTarget(s.argument);
      if (!g) throw DriverError("no active, visible object named " + Word(s.argument));
      auto b = engine::UISystem::ScreenBounds(*g);
      Tap({b.x + b.w / 2, b.y + b.h / 2});
      break;
    }
    case K::Drag: Drag(s.a, s.b, s.seconds); break;
    case K::Swipe: {
      // The middle of a 1080 by 1920 screen; "swipe left" ends at (240, 960).
      const engine::Vec2 c{540, 960};
      Drag(c, c + s.b, 0.15f);
      break;
    }
    // Text that is not valid UTF-8 would make dump throw; the replace handler puts a substitute
    // character in its place.
    case K::Dump: WriteFile(s.argument, Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace)); break;
    case K::Screenshot: {
      if (!renderer_) throw DriverError("no renderer for screenshots");
      // The UI may have no renderer, as in a headless run, so one is lent for this single drawing
      // and the former one is put back. No world step is made, so the game clock stays where it
      // is.
      engine::gfx::Renderer* was = ui_.renderer();
      ui_.SetRenderer(renderer_);
      ui_.Render();
      ui_.SetRenderer(was);
      std::string png = renderer_->EncodeScreenshotPNG();
      if (png.empty()) throw DriverError("cannot take a screenshot for " + Word(s.argument));
      WriteFile(s.argument, png);
      engine::StartupPhases::Mark("screenshot");
      break;
    }
    case K::Prefs: WriteFile(s.argument, engine::SettingsStore::Current().Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace)); break;
    case K::Sdk: WriteFile(s.argument,
                                nlohmann::json(engine::DeviceSdk::Calls()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)); break;
    // One entry is written as "warning some text". A level other than Info or Warning is written
    // as "error", and a message holding newlines spreads over several lines.
    case K::Log: {
      std::string text;
      for (auto& l : log_.lines())
        text += std::string(l.level == engine::LogLevel::Info      ? "info"
                            : l.level == engine::LogLevel::Warning ? "warning"
                                                                   : "error") +
                " " + l.text + "\n";
      WriteFile(s.argument, text);
      break;
    }
  }
}

}  // namespace app
