// 2D colliders (oriented boxes), the trigger callbacks, and the rigid body whose settings are kept.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Collider2D;

// Implemented by components that want to hear about overlaps of their object's colliders with
// others where at least one of the two is a trigger. `other` is the other side's collider.
class ITriggerHandler2D {
 public:
  virtual ~ITriggerHandler2D() = default;
  // The first physics step of an overlap; OnTriggerStay2D follows in the same step.
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  // Every physics step while the overlap lasts, the first one included.
  virtual void OnTriggerStay2D(Collider2D* other) {}
  // Once, when the overlap ends (moved apart, disabled, deactivated, destroyed). `other` is null when
  // the other collider no longer exists.
  virtual void OnTriggerExit2D(Collider2D* other) {}
};

class Collider2D : public Component {
 public:
  Collider2D();
  bool isTrigger = false;
  Vec2 offset{0, 0};
  // The collider's outline in world space (a parallelogram for a box under any transform).
  virtual std::array<Vec2, 4> WorldCorners() const = 0;
  // Unique for the life of the process: tells colliders apart even when memory is reused.
  uint64_t id() const { return id_; }
  std::string TypeName() const override { return "Collider2D"; }

 private:
  uint64_t id_;
};

// A rectangle of `size` centred at `offset`, in the object's local space.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  // Covers the object's interface rectangle (its size and pivot), as an editor does for an element.
  void FitToRect();
  std::array<Vec2, 4> WorldCorners() const override;
  std::string TypeName() const override { return "BoxCollider2D"; }
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class RigidbodyConstraints2D : uint32_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = FreezePositionX | FreezePositionY,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
// True when every flag of `flags` is set in `c`.
constexpr bool HasConstraints(RigidbodyConstraints2D c, RigidbodyConstraints2D flags) {
  return (static_cast<uint32_t>(c) & static_cast<uint32_t>(flags)) == static_cast<uint32_t>(flags);
}

// Overlaps only: nothing moves bodies, so these settings are kept for the game to read back.
class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  RigidbodyConstraints2D constraints = RigidbodyConstraints2D::None;
  float gravityScale = 1;
  float mass = 1;
  std::string TypeName() const override { return "Rigidbody2D"; }
};

}  // namespace engine
