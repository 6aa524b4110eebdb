// Where an object sits: local position, Euler rotation and scale, plus the rectangle of an
// interface element (anchors, pivot, anchored position, size).
#pragma once
#include <array>

#include "engine/gfx/affine.h"
#include "engine/math.h"

namespace engine {

class GameObject;
using gfx::Affine2D;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  // Local placement.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World placement (z passes through unchanged; rotation about z turns in the plane, rotation
  // about x or y folds the object by |cos|, which is how a card turning about its axis looks).
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 eulerAngles() const;  // sum of the chain's angles; good for 2D
  void SetEulerAngles(Vec3 e);
  Vec3 lossyScale() const;

  Affine2D LocalMatrix() const;
  Affine2D WorldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().value_or(Affine2D{}).Apply(world); }

  // Rectangle of an interface element. Anchors are fractions of the parent's rectangle.
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
  // Size of the rectangle: the parent's size times the anchor span plus sizeDelta.
  Vec2 size() const;
  void SetSize(Vec2 s);  // keeps anchors; adjusts sizeDelta
  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> WorldCorners() const;

 private:
  Vec2 AnchorReference() const;

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
