// The hands of an automatic player: taps, drags and waits through the input system on the fixed
// 60 Hz clock, exactly as a player's fingers would reach the game. Tools and tests build one over
// their world; each game's autoplayer (GameDesc::autoPlay) plays through it.
#pragma once
#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace Core {

enum class SwipeDir { Up, Down, Left, Right };

class PlayHand {
 public:
  static constexpr float kFrame = 1.f / 60.f;

  PlayHand(engine::World& world, engine::UISystem& ui) : world_(world), ui_(ui) {}

  // Called by an autoplayer after each move it makes (screenshots, probes).
  std::function<void()> onMove;

  engine::World& World() { return world_; }
  engine::UISystem& UI() { return ui_; }

  // Down and up on the centre of the object's screen rectangle, one frame each.
  void Tap(engine::GameObject* go);
  // Down and up on a screen point (reference 1080 x 1920, y down).
  void TapAt(engine::Vec2 screen);
  void Press(engine::Vec2 screen);
  void Move(engine::Vec2 screen);
  void Release(engine::Vec2 screen);
  // Down at a, moves in even steps over `seconds`, up at b.
  void Drag(engine::Vec2 a, engine::Vec2 b, double seconds = 0.15);
  // A quick drag of `length` screen points from the middle of the screen.
  void Swipe(SwipeDir dir, float length = 400.f);
  // Runs the game for `seconds` in frames of 1/60 s.
  void Wait(double seconds);
  void Frame() { world_.Step(kFrame); }

  // The centre of an object's screen rectangle.
  static engine::Vec2 CentreOf(const engine::GameObject& go);

  // Every component of type T under the world's roots (active or not).
  template <class T>
  std::vector<T*> FindAll() {
    std::vector<T*> out;
    for (auto& r : world_.roots())
      for (auto* c : r->template GetComponentsInChildren<T>()) out.push_back(c);
    return out;
  }
  template <class T>
  T* FindFirst() {
    auto all = FindAll<T>();
    return all.empty() ? nullptr : all.front();
  }

 private:
  engine::World& world_;
  engine::UISystem& ui_;
};

}  // namespace Core
