// The automation driver: runs a script of steps (taps, drags, waits, dumps, screenshots) on the fixed
// clock against the live game, for testers, level designers and scenario tests.
#pragma once
#include <stdexcept>
#include <string>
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

class Driver {
 public:
  Driver(engine::World& world, engine::UISystem& ui, engine::gfx::Renderer* renderer);

  // Runs every line; a step that cannot run throws DriverError naming the line.
  void RunFile(const std::string& path);
  void RunText(const std::string& script, const std::string& name = "script");
  void RunLine(const std::string& line);

  // The live tree as the dump step writes it.
  nlohmann::json Dump() const;
  // First active, visible object with this name, or the object at this path.
  engine::GameObject* FindTarget(const std::string& nameOrPath) const;

  static constexpr float kFrame = 1.f / 60.f;

 private:
  void Tap(engine::Vec2 p);
  void Drag(engine::Vec2 a, engine::Vec2 b, float seconds);
  void WriteFile(const std::string& path, const std::string& text) const;

  engine::World& world_;
  engine::UISystem& ui_;
  engine::gfx::Renderer* renderer_;
  engine::LogCapture log_;
};

}  // namespace app
