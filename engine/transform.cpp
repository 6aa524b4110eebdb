/*
 * Computes placement by walking the parent chain at each query. No world matrix or rectangle is
 * cached, so a setter writes only local fields and children follow at their next read. World
 * setters take out the ancestors' share before storing. The anchored position is derived from
 * localPosition_ and the parent's rectangle, not stored.
 */
#include "engine/transform.h"

#include <numbers>

#include "engine/game_object.h"

namespace engine {
namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Affine2D Transform::LocalMatrix() const {
  // A turn about y narrows x and a turn about x narrows y: 60 degrees gives 0.5, and 180 gives 1,
  // unmirrored.
  float fx = std::fabs(std::cos(localEuler_.y * kDeg));
  float fy = std::fabs(std::cos(localEuler_.x * kDeg));
  return Affine2D::TRS({localPosition_.x, localPosition_.y}, localEuler_.z * kDeg,
                       {localScale_.x * fx, localScale_.y * fy});
}

Affine2D Transform::WorldMatrix() const {
  Affine2D m = LocalMatrix();
  // Ancestors multiply from the left, so a point passes through the nearest matrix first.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  Transform* p = parent();
  Vec2 xy = p ? p->WorldMatrix().Apply(localPosition_.xy()) : localPosition_.xy();
  float z = localPosition_.z;
  for (; p; p = p->parent()) z += p->localPosition_.z;
  return {xy.x, xy.y, z};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  float pz = 0;
  for (Transform* q = p; q; q = q->parent()) pz += q->localPosition_.z;
  // A parent matrix without an inverse (an ancestor scaled to zero) falls back to identity,
  // storing the world xy as local.
  Vec2 xy = p ? p->WorldMatrix().Inverse().value_or(Affine2D{}).Apply(world.xy()) : world.xy();
  localPosition_ = {xy.x, xy.y, world.z - pz};
}

Vec3 Transform::eulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = parent(); p; p = p->parent()) e = e + p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vec3 e) {
  Vec3 pe{};
  for (Transform* p = parent(); p; p = p->parent()) pe = pe + p->localEuler_;
  localEuler_ = e - pe;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent())
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

void Transform::SetAnchors(Vec2 min, Vec2 max) {
  // Both values depend on the anchors, so they must be read before the anchors change.
  Vec2 keep = anchoredPosition();
  Vec2 sz = size();
  anchorMin_ = min;
  anchorMax_ = max;
  SetSize(sz);
  SetAnchoredPosition(keep);
}

void Transform::SetPivot(Vec2 p) { pivot_ = p; }

Vec2 Transform::size() const {
  Transform* p = parent();
  Vec2 ps = p ? p->size() : Vec2{};
  // A parent 400 wide with anchors 0 to 1 and sizeDelta -20 gives 380; equal anchors give
  // sizeDelta alone.
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void Transform::SetSize(Vec2 s) {
  Transform* p = parent();
  Vec2 ps = p ? p->size() : Vec2{};
  sizeDelta_ = {s.x - ps.x * (anchorMax_.x - anchorMin_.x), s.y - ps.y * (anchorMax_.y - anchorMin_.y)};
}

Rect Transform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 Transform::AnchorReference() const {
  Transform* p = parent();
  if (!p) return {};
  Rect pr = p->rect();
  // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.5 give the
  // parent's middle.
  Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
         anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + a.x * pr.w, pr.y + a.y * pr.h};
}

Vec2 Transform::anchoredPosition() const { return localPosition_.xy() - AnchorReference(); }

void Transform::SetAnchoredPosition(Vec2 p) {
  Vec2 ref = AnchorReference();
  localPosition_.x = ref.x + p.x;
  localPosition_.y = ref.y + p.y;
}

std::array<Vec2, 4> Transform::WorldCorners() const {
  Rect r = rect();
  Affine2D m = WorldMatrix();
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}),
          m.Apply({r.x + r.w, r.y})};
}

}  // namespace engine
