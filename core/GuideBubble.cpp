/*
 * Builds a speech bubble from a tail and a body picture and keeps the tail aimed at a target.
 * PointAt stores the target and places the tail at once, and Update repeats the placement through
 * Follow, which works in the bubble's local units.
 */
#include "core/GuideBubble.h"

#include <algorithm>

#include "core/ZefGL.h"
#include "core/ResMgr.h"
#include "engine/ui/build.h"
#include "engine/ui/image.h"

namespace Core {

namespace {
engine::SpritePtr UiPicture(const std::string& name) {
  return ZefGL::ResMgr().Load<engine::Sprite>("Sprite/UI/" + name);
}
}  // namespace

GuideBubble* GuideBubble::Make(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  namespace ui = engine::ui;
  auto* go = ui::Rect(name, parent, pos, size);
  auto* bubble = go->AddComponent<GuideBubble>();
  auto* tail = ui::Rect("tail", go, {0, 0}, {120, 100});
  ui::AddImage(tail, UiPicture("UI_Guide_Tail"), {1, 1, 1, 1}, false);
  tail->SetActive(false);
  bubble->tail = tail;
  auto* body = ui::Stretch("body", go);
  ui::AddImage(body, UiPicture("UI_Guide_Bubble"), {1, 1, 1, 1}, false)->SetType(engine::Image::Type::Sliced);
  return bubble;
}

void GuideBubble::PointAt(engine::GameObject* what) {
  target = what;
  Follow();
}

void GuideBubble::Follow() {
  engine::GameObject* t = tail.get();
  if (!t) return;
  engine::GameObject* aim = target.get();
  if (!aim) {
    t->SetActive(false);
    return;
  }
  const auto corners = aim->transform().WorldCorners();
  const engine::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  const auto& me = transform();
  const engine::Vec2 local = me.InverseTransformPoint(centre);
  const engine::Rect r = me.rect();
  const bool up = local.y > r.Center().y;
  const float lo = r.x + kEdgeMargin, hi = r.x + r.w - kEdgeMargin;
  // For a rectangle from -200 to 200 the range is -110 to 110, so a target at 150 gives 110. A
  // width of 180 or less leaves no range and the tail stays in the middle; std::clamp must not get
  // lo above hi.
  const float x = lo < hi ? std::clamp(local.x, lo, hi) : r.Center().x;
  if (slide && x != local.x) {
    // Moved by the tail's shortfall, the bubble brings the target to the end of the tail's reach.
    engine::Vec3 p = me.localPosition();
    // The shortfall is in local units and the position in the parent's, hence the scale: 40 at
    // scale 0.5 moves the bubble by 20.
    transform().SetLocalPosition({p.x + (local.x - x) * me.localScale().x, p.y, p.z});
  }
  const float y = up ? r.y + r.h + kAboveTop : r.y + kBelowBottom;
  t->transform().SetLocalPosition({x, y, 0});
  t->transform().SetLocalEulerAngles({0, 0, up ? 0.f : 180.f});
  t->SetActive(true);
}

}  // namespace Core
