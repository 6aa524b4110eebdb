#include "app/driver.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/sdk_bridge.h"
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
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

float Number(const std::string& s, const std::string& what) {
  try {
    size_t used = 0;
    float v = std::stof(s, &used);
    if (used != s.size()) throw std::invalid_argument(s);
    return v;
  } catch (const std::exception&) {
    throw DriverError("bad " + what + ": " + s);
  }
}

nlohmann::json ColorJson(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

void Walk(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  fn(go);
  for (auto& c : go->children()) Walk(c.get(), fn);
}
}  // namespace

Driver::Driver(engine::World& world, engine::UISystem& ui, engine::gfx::Renderer* renderer)
    : world_(world), ui_(ui), renderer_(renderer) {}

void Driver::RunFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw DriverError("cannot read script " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  RunText(ss.str(), path);
}

void Driver::RunText(const std::string& script, const std::string& name) {
  std::istringstream in(script);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    try {
      RunLine(line);
    } catch (const std::exception& e) {
      throw DriverError(name + ":" + std::to_string(n) + ": " + e.what() + " (in \"" + line + "\")");
    }
  }
}

void Driver::Tap(engine::Vec2 p) {
  ui_.QueuePointerDown(p);
  world_.Step(kFrame);
  ui_.QueuePointerUp(p);
  world_.Step(kFrame);
}

void Driver::Drag(engine::Vec2 a, engine::Vec2 b, float seconds) {
  int steps = std::max(2, static_cast<int>(seconds / kFrame));
  ui_.QueuePointerDown(a);
  world_.Step(kFrame);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    ui_.QueuePointerMove(a + (b - a) * t);
    world_.Step(kFrame);
  }
  ui_.QueuePointerUp(b);
  world_.Step(kFrame);
}

void Driver::WriteFile(const std::string& path, const std::string& text) const {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary);
  if (!out) throw DriverError("cannot write " + path);
  out << text;
}

engine::GameObject* Driver::FindTarget(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) {
    auto* g = world_.FindByPath(nameOrPath);
    return g && engine::UISystem::IsVisible(*g) ? g : nullptr;
  }
  engine::GameObject* found = nullptr;
  for (auto& r : world_.roots()) {
    Walk(r.get(), [&](engine::GameObject* g) {
      if (!found && g->name() == nameOrPath && engine::UISystem::IsVisible(*g)) found = g;
    });
    if (found) break;
  }
  return found;
}

nlohmann::json Driver::Dump() const {
  nlohmann::json list = nlohmann::json::array();
  for (auto& r : world_.roots())
    Walk(r.get(), [&](engine::GameObject* g) {
      auto b = engine::UISystem::ScreenBounds(*g);
      nlohmann::json o = {{"path", g->Path()},
                          {"name", g->name()},
                          {"active", g->activeInHierarchy()},
                          {"visible", engine::UISystem::IsVisible(*g)},
                          {"rect", {b.x, b.y, b.w, b.h}}};
      nlohmann::json comps = nlohmann::json::array();
      for (auto& c : g->components()) comps.push_back(c->TypeName());
      o["components"] = comps;
      if (auto* t = g->GetComponent<engine::Text>()) {
        o["text"] = t->text();
        o["color"] = ColorJson(t->color());
      }
      if (auto* i = g->GetComponent<engine::Image>()) {
        if (i->sprite()) o["sprite"] = i->sprite()->path;
        o["color"] = ColorJson(i->color());
      }
      if (auto* s = g->GetComponent<engine::Selectable>()) o["interactable"] = s->IsInteractable();
      // A turned element (a jigsaw fragment, a slot) shows its turn: degrees counter-clockwise, 0..360.
      if (float z = std::fmod(g->transform().eulerAngles().z, 360.f); std::fabs(z) > 0.01f && std::fabs(z) < 359.99f)
        o["turn"] = std::round((z < 0 ? z + 360.f : z) * 100) / 100;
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
        tm->ForEachCell([&](const engine::Tilemap::Cell& c) {
          cells.push_back({{"cell", {c.pos.x, c.pos.y}},
                           {"tile", c.tile->name},
                           {"sprite", c.tile->sprite ? c.tile->sprite->path : ""},
                           {"turn", tm->GetQuarterTurns(c.pos) * 90}});
        });
        o["cells"] = cells;
      }
      list.push_back(o);
    });
  return list;
}

void Driver::RunLine(const std::string& raw) {
  std::string line = raw.substr(0, raw.find('#'));
  auto w = Words(line);
  if (w.empty()) return;
  const std::string& cmd = w[0];
  auto need = [&](size_t n) {
    if (w.size() != n + 1) throw DriverError(cmd + " takes " + std::to_string(n) + " argument(s)");
  };
  auto point = [&](size_t i) { return engine::Vec2{Number(w[i], "x"), Number(w[i + 1], "y")}; };
  if (cmd == "frames") {
    need(1);
    int n = static_cast<int>(Number(w[1], "frame count"));
    if (n < 0) throw DriverError("frame count must not be negative");
    world_.Frames(n, kFrame);
  } else if (cmd == "wait") {
    need(1);
    float s = Number(w[1], "seconds");
    if (s < 0) throw DriverError("seconds must not be negative");
    world_.Advance(s, kFrame);
  } else if (cmd == "tap") {
    need(2);
    Tap(point(1));
  } else if (cmd == "press") {
    need(2);
    ui_.QueuePointerDown(point(1));
    world_.Step(kFrame);
  } else if (cmd == "release") {
    need(2);
    ui_.QueuePointerUp(point(1));
    world_.Step(kFrame);
  } else if (cmd == "tap_name") {
    need(1);
    auto* g = FindTarget(w[1]);
    if (!g) throw DriverError("no active, visible object named " + w[1]);
    auto b = engine::UISystem::ScreenBounds(*g);
    Tap({b.x + b.w / 2, b.y + b.h / 2});
  } else if (cmd == "drag") {
    need(5);
    Drag(point(1), point(3), Number(w[5], "seconds"));
  } else if (cmd == "swipe") {
    need(1);
    engine::Vec2 c{540, 960}, d;
    if (w[1] == "left") d = {-300, 0};
    else if (w[1] == "right") d = {300, 0};
    else if (w[1] == "up") d = {0, -300};
    else if (w[1] == "down") d = {0, 300};
    else throw DriverError("swipe takes left, right, up or down");
    Drag(c, c + d, 0.15f);
  } else if (cmd == "dump") {
    need(1);
    WriteFile(w[1], Dump().dump(2));
  } else if (cmd == "screenshot") {
    need(1);
    if (!renderer_) throw DriverError("no renderer for screenshots");
    engine::gfx::Renderer* was = ui_.renderer();
    ui_.SetRenderer(renderer_);
    ui_.Render();
    ui_.SetRenderer(was);
    std::filesystem::path p(w[1]);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    if (!renderer_->SaveScreenshotPNG(w[1])) throw DriverError("cannot write " + w[1]);
  } else if (cmd == "prefs") {
    need(1);
    WriteFile(w[1], engine::SettingsStore::Current().Dump().dump(2));
  } else if (cmd == "sdk") {
    need(1);
    WriteFile(w[1], nlohmann::json(engine::DeviceSdk::Calls()).dump(2));
  } else if (cmd == "log") {
    need(1);
    std::string text;
    for (auto& l : log_.lines())
      text += std::string(l.level == engine::LogLevel::Info ? "info" : l.level == engine::LogLevel::Warning ? "warning" : "error") +
              " " + l.text + "\n";
    WriteFile(w[1], text);
  } else {
    throw DriverError("unknown step " + cmd);
  }
}

}  // namespace app
