// The automation driver: runs a script of steps (taps, drags, waits, dumps, screenshots) on the fixed
// clock against the live game, for testers, level designers and scenario tests.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/math.h"

namespace engine {
class World;
class UISystem;
class GameObject;
namespace gfx {
class Renderer;
}
}  // namespace engine

namespace app {

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One parsed step of a script.
struct DriverStep {
  enum class Kind { Frames, Wait, Tap, Press, Release, TapName, Drag, Swipe, Dump, Screenshot, Prefs, Sdk, Log };
  Kind kind = Kind::Frames;
  int line = 0;          // 1-based line in its script
  int frames = 0;        // Frames
  float seconds = 0;     // Wait, Drag
  engine::Vec2 a, b;     // Tap, Press, Release: a; Drag: a to b; Swipe: the offset in b
  std::string argument;  // TapName: the target; file steps: the file
};

class Driver {
 public:
  Driver(engine::World& world, engine::UISystem& ui, engine::gfx::Renderer* renderer);

  // Bounds of the numbers a step takes: longer runs are split into several steps.
  static constexpr int kMaxFrames = 600000;        // about 2 h 47 min of play at 60 Hz
  static constexpr float kMaxSeconds = 10000;      // wait
  static constexpr float kMaxDragSeconds = 60;     // drag
  static constexpr float kMaxCoordinate = 100000;  // reference pixels, either sign
  static constexpr size_t kMaxScriptBytes = 16 << 20;
  static constexpr size_t kQuotedChars = 200;  // an error quotes at most this much of its line

  // Reads every step of a script without running any; a line that is not a step throws DriverError
  // "name:line: why (in "line")". Blank lines and "#" comments give no step.
  static std::vector<DriverStep> ParseScript(std::string_view script, const std::string& name = "script");
  // One line; nothing for a blank or comment line. Throws DriverError with the reason only.
  static std::optional<DriverStep> ParseLine(std::string_view line);

  // Reads a script file (a regular file of at most kMaxScriptBytes) and runs it.
  void RunFile(const std::string& path);
  // Parses the whole script first, then runs it; a step that cannot run throws DriverError naming the line.
  void RunText(std::string_view script, const std::string& name = "script");
  // The text of a script file, checked as RunFile checks it; throws DriverError.
  static std::string ReadScript(const std::string& path);
  // One parsed step of `script`; a failure throws DriverError naming and quoting its line.
  void RunIn(std::string_view script, const std::string& name, const DriverStep& step);
  void RunLine(const std::string& line);
  void Run(const DriverStep& step);

  // The live tree as the dump step writes it: every object with a unique id, its parent's id, its path,
  // its unique path (siblings of one name told apart as "Name[i]"), rectangle, turn and scale.
  nlohmann::json Dump() const;
  // With a "/": the object at this path ("Name[i]" picks the i-th sibling of that name, from 0; a plain
  // name is its first). Without: the first object of this name. Only active, visible objects are found.
  engine::GameObject* FindTarget(const std::string& nameOrPath) const;

  static constexpr float kFrame = 1.f / 60.f;

 private:
  void Tap(engine::Vec2 p);
  void Drag(engine::Vec2 a, engine::Vec2 b, float seconds);
  // Writes the whole text or throws; a regular file is replaced only once the text is fully on disk.
  static void WriteFile(const std::string& path, const std::string& text);

  engine::World& world_;
  engine::UISystem& ui_;
  engine::gfx::Renderer* renderer_;
  engine::LogCapture log_;
};

// The first `maxChars` characters of a text (UTF-8 kept whole), control characters escaped, "..." when cut.
std::string QuoteForMessage(std::string_view text, size_t maxChars);

}  // namespace app
