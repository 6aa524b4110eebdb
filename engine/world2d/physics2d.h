// The 2D trigger service: finds overlapping colliders every physics step and calls their handlers.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;
class Collider2D;

// Physics steps run in the world's physics phase on a fixed step of game time (scaled, so a time
// scale of 0 stops them), like an engine's fixed update. Each step reports, for every overlapping
// pair in which at least one collider is a trigger (colliders of one object never pair up):
// first the exits of pairs that ended, then the enters of new pairs, then a stay for every pair.
// Touching outlines count as overlapping. Bodies are never moved.
class Physics2D {
 public:
  explicit Physics2D(World& world);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;
  static Physics2D& Current();
  static bool HasCurrent();

  // Game seconds per step. 0 or less: one step per frame in which game time advances.
  float fixedDeltaTime = 0.02f;
  // A long frame runs at most this many steps; the rest of its time is dropped.
  int maxStepsPerFrame = 8;

  // One physics step now.
  void Simulate();
  int64_t stepCount() const { return steps_; }
  // Whether the two colliders overlapped at the last step.
  bool IsTouching(const Collider2D* a, const Collider2D* b) const;

  // Separating-axis test of two convex quadrilaterals (corners in order); touching counts.
  static bool QuadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b);

 private:
  void OnFrame();
  using Key = std::pair<uint64_t, uint64_t>;  // collider ids, smaller first
  struct Contact {
    Ref<Collider2D> a, b;
  };

  World& world_;
  int hook_ = 0, dueCheck_ = 0;
  size_t lastShapes_ = 0;  // colliders seen by the last step: while there are any, every frame runs
  double accumulator_ = 0;
  int64_t steps_ = 0;
  std::map<Key, Contact> contacts_;
  Physics2D* previous_ = nullptr;
};

}  // namespace engine
