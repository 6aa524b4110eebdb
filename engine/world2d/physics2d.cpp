// Physics2D: collider collection, broad and narrow overlap tests, and the enter/stay/exit dispatch.
#include "engine/world2d/physics2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/world.h"
#include "engine/world2d/collider2d.h"

namespace engine {
namespace {

// Turns game time into overlap steps and overlaps into trigger callbacks. The world's physics
// phase calls OnFrame, which runs Simulate once per due step; that collects shapes from the object
// tree, tests them in pairs and compares the result with contacts_, the pairs of the step before.
// The differences become a queue of calls, which Deliver sends only after contacts_ is updated.
// g_current names the newest service and previous_ the one before it, so nested services must be
// destroyed in reverse order of construction.
Physics2D* g_current = nullptr;

struct Shape {
  Collider2D* collider;
  std::array<Vec2, 4> corners;
  float x0, y0, x1, y1;  // axis-aligned bounds
};

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

void CollectColliders(GameObject* go, std::vector<Shape>& out) {
  // A subtree whose root is being destroyed is already gone as far as overlaps go.
  if (!go->activeInHierarchy() || go->IsDestroying()) return;
  for (auto& c : go->components()) {
    auto* col = dynamic_cast<Collider2D*>(c.get());
    if (!col || !col->enabled() || col->IsDestroying()) continue;
    Shape s{col, col->WorldCorners(), 0, 0, 0, 0};
    const auto& p = s.corners;
    // Two edges from corner 0 span the area: an unturned 2 by 3 box gives 0 * 0 - 3 * 2 = -6.
    // Mirroring flips the sign, hence fabs below.
    const float area = Cross(p[1] - p[0], p[3] - p[0]);
    if (!(std::fabs(area) > 1e-12f)) continue;  // scaled to nothing
    s.x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    s.x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    s.y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    s.y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    out.push_back(s);
  }
  for (auto& ch : go->children()) CollectColliders(ch.get(), out);
}

// The flag is looked up on every ancestor, because a handler may have destroyed a parent after the
// colliders were collected.
bool Dying(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    if (g->IsDestroying()) return true;
  return false;
}

// Being disabled does not matter here, so a collider that was merely switched off can still
// receive its exit.
bool Usable(const Collider2D* c) { return c && !c->IsDestroying() && !Dying(c->gameObject()); }

enum class Call { Enter, Stay, Exit };

// Calls the handler on every live, active and enabled component of the receiver's object.
void Deliver(Call call, const Ref<Collider2D>& receiver, const Ref<Collider2D>& other) {
  Collider2D* self = receiver.get();
  if (!Usable(self)) return;
  if (call != Call::Exit && !Usable(other.get())) return;  // the pair is going; its exit follows
  GameObject* go = self->gameObject();
  // The handlers are listed first, as references, because a callback may add or destroy components
  // while this loop runs.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components())
    if (dynamic_cast<ITriggerHandler2D*>(c.get())) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || c->IsDestroying() || !c->isActiveAndEnabled() || Dying(c->gameObject())) continue;
    // Read again for each handler, since the one before may have destroyed it; an exit passes the
    // null on.
    Collider2D* o = other.get();
    if (call != Call::Exit && !Usable(o)) return;
    if (!Usable(receiver.get())) return;
    auto* h = dynamic_cast<ITriggerHandler2D*>(c);
    switch (call) {
      case Call::Enter: h->OnTriggerEnter2D(o); break;
      case Call::Stay: h->OnTriggerStay2D(o); break;
      case Call::Exit: h->OnTriggerExit2D(o); break;
    }
  }
}

}  // namespace

Physics2D::Physics2D(World& world) : world_(world) {
  previous_ = g_current;
  g_current = this;
  hook_ = world.AddPhaseHook(World::Phase::Physics, [this] { OnFrame(); });
  dueCheck_ = world.AddDueCheck([this] {
    return lastShapes_ > 0 || !contacts_.empty() ? 0.0 : std::numeric_limits<double>::infinity();
  });
}

Physics2D::~Physics2D() {
  // The hook and the due check both capture this, so neither may outlive the object.
  world_.RemovePhaseHook(hook_);
  world_.RemoveDueCheck(dueCheck_);
  if (g_current == this) g_current = previous_;
}

Physics2D& Physics2D::Current() {
  if (!g_current) throw std::logic_error("no 2D physics exists");
  return *g_current;
}

bool Physics2D::HasCurrent() { return g_current != nullptr; }

void Physics2D::OnFrame() {
  const float dt = world_.time().deltaTime;
  if (!(dt > 0)) return;
  if (fixedDeltaTime <= 0) {
    Simulate();
    return;
  }
  accumulator_ += dt;
  int n = 0;
  // A hair of tolerance so that 0.02 s of frames makes exactly one step despite float sums.
  while (accumulator_ >= fixedDeltaTime - 1e-7) {
    // With the defaults, a frame of 0.5 s runs 8 steps (0.16 s) and drops the other 0.34 s.
    if (n == maxStepsPerFrame) {
      accumulator_ = 0;
      break;
    }
    // The tolerance can leave this slightly below zero; the debt is carried over, so no time is
    // gained.
    accumulator_ -= fixedDeltaTime;
    Simulate();
    ++n;
  }
}

bool Physics2D::QuadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  float mag = 1;
  for (const auto* q : {&a, &b})
    for (const Vec2& p : *q) mag = std::max({mag, std::fabs(p.x), std::fabs(p.y)});
  // Float spacing grows with the coordinates, and so does the tolerance: corners out at 1000 may
  // be 0.01 apart and still touch.
  const float eps = 1e-5f * mag;
  for (const auto* q : {&a, &b}) {
    for (int i = 0; i < 4; ++i) {
      const Vec2 e = (*q)[(i + 1) % 4] - (*q)[i];
      const float len = e.Length();
      // An edge without length has no normal to project on.
      if (len < 1e-12f) continue;
      // Unit length makes the projections world distances, which eps can be compared with.
      const Vec2 axis{-e.y / len, e.x / len};
      float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
      for (const Vec2& p : a) {
        const float d = p.x * axis.x + p.y * axis.y;
        amin = std::min(amin, d);
        amax = std::max(amax, d);
      }
      for (const Vec2& p : b) {
        const float d = p.x * axis.x + p.y * axis.y;
        bmin = std::min(bmin, d);
        bmax = std::max(bmax, d);
      }
      // One axis with a gap proves the quads apart; for convex shapes, no gap on any edge normal
      // means they overlap.
      if (amax < bmin - eps || bmax < amin - eps) return false;
    }
  }
  return true;
}

bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  Key k = a->id() < b->id() ? Key{a->id(), b->id()} : Key{b->id(), a->id()};
  auto it = contacts_.find(k);
  // A pair stays stored until the next step even if a collider dies, so both references must still
  // be live.
  return it != contacts_.end() && it->second.a && it->second.b;
}

void Physics2D::Simulate() {
  ++steps_;
  std::vector<Shape> shapes;
  for (auto& root : world_.roots()) CollectColliders(root.get(), shapes);
  lastShapes_ = shapes.size();

  std::map<Key, Contact> now;
  for (size_t i = 0; i < shapes.size(); ++i) {
    // Starting at i + 1 meets each pair once; the work grows with the square of the collider
    // count.
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      const Shape& s = shapes[i];
      const Shape& t = shapes[j];
      if (!s.collider->isTrigger && !t.collider->isTrigger) continue;
      if (s.collider->gameObject() == t.collider->gameObject()) continue;
      // Bounds clearly apart: no overlap; touching bounds go on to the exact test.
      const float gap = std::max({t.x0 - s.x1, s.x0 - t.x1, t.y0 - s.y1, s.y0 - t.y1});
      const float scale = std::max({1.f, std::fabs(s.x0), std::fabs(s.x1), std::fabs(s.y0), std::fabs(s.y1)});
      if (gap > 1e-4f * scale) continue;
      if (!QuadsOverlap(s.corners, t.corners)) continue;
      Collider2D* a = s.collider;
      Collider2D* b = t.collider;
      // Ordering by id gives the pair the same key at every step, even if the tree order changes.
      if (b->id() < a->id()) std::swap(a, b);
      now.emplace(Key{a->id(), b->id()}, Contact{a, b});
    }
  }

  struct Pending {
    Call call;
    Ref<Collider2D> receiver, other;
  };
  std::vector<Pending> calls;
  // contacts_ still holds the previous step here. Both sides are queued, and Deliver drops a
  // receiver that is gone.
  for (auto& [key, c] : contacts_) {
    if (now.count(key)) continue;
    calls.push_back({Call::Exit, c.a, c.b});
    calls.push_back({Call::Exit, c.b, c.a});
  }
  for (auto& [key, c] : now) {
    if (contacts_.count(key)) continue;
    calls.push_back({Call::Enter, c.a, c.b});
    calls.push_back({Call::Enter, c.b, c.a});
  }
  for (auto& [key, c] : now) {
    calls.push_back({Call::Stay, c.a, c.b});
    calls.push_back({Call::Stay, c.b, c.a});
  }
  // Handlers may add, move or destroy colliders; what they change shows at the next step.
  contacts_ = std::move(now);
  // Since contacts_ is already replaced, IsTouching called from a handler answers for this step.
  for (auto& p : calls) Deliver(p.call, p.receiver, p.other);
}

}  // namespace engine
