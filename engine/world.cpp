/*
 * Runs the frame loop over the root objects it owns and puts off work that would upset a loop in
 * progress. Step advances the clock, then runs hooks, starts, updates, routines and tweens;
 * destructions and scene loads asked for on the way wait in queues that are drained after drawing.
 * SecondsUntilDue reads the same queues and flags to tell how long the next frame can wait. Worlds
 * stack: a new one becomes current and hands back to the one before it when it ends.
 */
#include "engine/world.h"

#include "engine/startup_phases.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/tween.h"

namespace engine {
namespace {
World* g_current = nullptr;
}

World::World()
    : scheduler_(std::make_unique<Scheduler>(time_)), tweens_(std::make_unique<TweenManager>(time_)) {
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  // Objects go first, while the scheduler and tweens still exist for their destroy hooks.
  // g_current is restored last, to the world that was current at construction, so worlds have to
  // end newest first.
  Clear();
  scheduler_->Clear();
  tweens_->Clear();
  g_current = previous_;
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no engine world exists");
  return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

void World::AddRoot(std::unique_ptr<GameObject> go) { roots_.push_back(std::move(go)); }

GameObject* World::FindRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

// "Canvas/HallPanel" splits into head "Canvas" and rest "HallPanel". Roots may share a name, so
// the search moves on to the next match when one lacks the rest.
GameObject* World::FindByPath(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string::npos) return r.get();
    if (GameObject* g = r->Find(std::string_view(path).substr(slash + 1))) return g;
  }
  return nullptr;
}

void World::RegisterUpdate(Component* c) {
  c->updateSlot_ = static_cast<int>(updates_.size());
  updates_.push_back(c);
}

// The slot is emptied, not erased, so RunUpdates can be in the middle of the list and other
// components keep their slots. Comparing the entry with c ignores a slot number that no longer
// belongs to it.
void World::UnregisterUpdate(Component* c) {
  if (c->updateSlot_ >= 0 && c->updateSlot_ < static_cast<int>(updates_.size()) &&
      updates_[c->updateSlot_] == c) {
    updates_[c->updateSlot_] = nullptr;
    updatesDirty_ = true;
  }
  c->updateSlot_ = -1;
}

void World::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  pendingStart_.emplace_back(c);
}

void World::QueueDestroy(Object* o) { pendingDestroy_.push_back(o->weak()); }

void World::RunStarts() {
  std::vector<Ref<Component>> batch;
  // Swapping first means a component queued from within a Start waits for the next RunStarts.
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c || c->started_ || c->destroying_) continue;
    if (!c->isActiveAndEnabled()) {
      // Pushed directly, since QueueStart would turn it away: startQueued_ is still set.
      pendingStart_.push_back(ref);  // starts when it first runs
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}

bool World::Updates(const Component* c) {
  return c && c->started_ && c->enabled_ && !c->updateIsEmpty_ && !c->destroying_ && c->go_->activeInHierarchy();
}

void World::RunUpdates() {
  // The size is read anew each time because an Update may register components. Those are reached
  // in this same pass, but run only if they have already started.
  for (size_t i = 0; i < updates_.size(); ++i)
    if (Component* c = updates_[i]; Updates(c)) c->Update();
}

void World::RunDeferredDestroy() {
  // Destroy hooks may queue more; keep going until the queue is empty.
  while (!pendingDestroy_.empty()) {
    std::vector<std::weak_ptr<ObjectToken>> batch;
    batch.swap(pendingDestroy_);
    for (auto& w : batch) {
      // An object that went some other way since it was queued is skipped.
      auto t = w.lock();
      if (!t || !t->ptr) continue;
      if (auto* go = dynamic_cast<GameObject*>(t->ptr))
        GameObject::DestroyImmediate(go);
      else if (auto* c = dynamic_cast<Component*>(t->ptr))
        GameObject::DestroyImmediate(c);
    }
  }
  // Closes the gaps left by UnregisterUpdate and renumbers the slots: [A, null, B] becomes [A, B]
  // and B moves from slot 2 to 1.
  if (updatesDirty_) {
    std::vector<Component*> compact;
    compact.reserve(updates_.size());
    for (Component* c : updates_)
      if (c) {
        c->updateSlot_ = static_cast<int>(compact.size());
        compact.push_back(c);
      }
    updates_.swap(compact);
    updatesDirty_ = false;
  }
}

int World::AddPhaseHook(Phase phase, std::function<void()> fn) {
  // Hooks and due checks draw ids from one counter, so an id is never shared between the two
  // lists.
  hooks_.push_back({nextHook_, phase, std::move(fn)});
  return nextHook_++;
}

void World::RemovePhaseHook(int id) {
  // Only emptied here: a hook may remove another (or itself) while the hooks run.
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
  hooksDirty_ = true;
}

void World::RunHooks(Phase phase) {
  // By index, without a copy: this runs four times a frame. Hooks added meanwhile run from the next pass.
  size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i)
    if (hooks_[i].phase == phase && hooks_[i].fn) {
      auto fn = hooks_[i].fn;  // the hook may remove itself while it runs
      fn();
    }
  // Emptied hooks are erased only after Render, the last hook phase of a Step; until then the loop
  // passes over them.
  if (hooksDirty_ && phase == Phase::Render) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](auto& h) { return !h.fn; }), hooks_.end());
    hooksDirty_ = false;
  }
}

int World::AddDueCheck(std::function<double()> fn) {
  dueChecks_.emplace_back(nextHook_, std::move(fn));
  return nextHook_++;
}

void World::RemoveDueCheck(int id) {
  std::erase_if(dueChecks_, [id](const auto& c) { return c.first == id; });
}

double World::SecondsUntilDue() const {
  if (changedAfterRender_ || !pendingLoads_.empty() || !pendingDestroy_.empty()) return 0;
  // A component that is inactive or disabled may wait here for long, so it does not ask for a
  // frame.
  for (const auto& ref : pendingStart_)
    if (const Component* c = ref.get(); c && !c->started_ && !c->destroying_ && c->isActiveAndEnabled()) return 0;
  // The smallest wait wins: 0.5 from the scheduler, infinity from the tweens and 0.2 from a
  // component give 0.2. The loops below stop early once nothing can lower the result.
  double due = std::min(scheduler_->SecondsUntilDue(), tweens_->SecondsUntilDue());
  for (const Component* c : updates_) {
    if (due <= 0) return 0;
    if (Updates(c)) due = std::min(due, c->NextUpdateIn());
  }
  for (const auto& [id, check] : dueChecks_) {
    if (due <= 0) return 0;
    if (check) due = std::min(due, check());
  }
  return std::max(due, 0.0);
}

void World::Step(float dt) {
  time_.unscaledDeltaTime = dt;
  // With dt 0.02 and timeScale 0.5, time moves by 0.01 and unscaledTime by 0.02.
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  RunHooks(Phase::Services);
  RunHooks(Phase::Input);
  RunStarts();
  RunUpdates();
  scheduler_->Update();
  tweens_->Update();
  RunHooks(Phase::Physics);
  RunHooks(Phase::Render);
  // Read before the queues are drained below: what they change comes after the draw, so
  // SecondsUntilDue must ask for another frame.
  changedAfterRender_ = !pendingDestroy_.empty() || !pendingLoads_.empty();
  if (scheduler_->RunEndOfFrame() > 0) changedAfterRender_ = true;
  RunDeferredDestroy();
  RunPendingLoads();
  StartupPhases::Mark("first frame");
}

void World::Advance(double seconds, float frame) {
  double left = seconds;
  // 0.1 seconds in frames of 0.04 gives steps of 0.04, 0.04 and 0.02. The tolerance ends the loop
  // despite float rounding; `frame` must be above 0 for it to end at all.
  while (left > 1e-9) {
    float dt = static_cast<float>(std::min<double>(frame, left));
    Step(dt);
    left -= dt;
  }
}

void World::Frames(int n, float frame) {
  for (int i = 0; i < n; ++i) Step(frame);
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
  scenes_[name] = std::move(builder);
}

void World::LoadScene(const std::string& name, std::function<void()> onLoaded) {
  pendingLoads_.push_back({name, std::move(onLoaded)});
}

void World::LoadSceneNow(const std::string& name, std::function<void()> onLoaded) {
  DoLoad(name, onLoaded);
}

void World::RunPendingLoads() {
  while (!pendingLoads_.empty()) {
    // Taken out of the queue before it runs, because a builder or onLoaded may queue another load,
    // which this loop then runs too.
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.erase(pendingLoads_.begin());
    DoLoad(load.name, load.onLoaded);
  }
}

void World::DoLoad(const std::string& name, const std::function<void()>& onLoaded) {
  auto it = scenes_.find(name);
  // An unknown name leaves the present scene standing, and onLoaded is not called.
  if (it == scenes_.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
    return;
  }
  // Goes backwards so that removing a root leaves the lower indices valid; the size is checked
  // again because destroy hooks may remove more than one.
  for (size_t i = roots_.size(); i-- > 0;) {
    if (i >= roots_.size()) continue;
    if (!roots_[i]->persistent()) GameObject::DestroyImmediate(roots_[i].get());
  }
  // Objects the old scene queued for destruction go before the builder creates new ones.
  RunDeferredDestroy();
  activeScene_ = name;
  auto builder = it->second;  // a builder may register scenes
  builder();
  if (onLoaded) onLoaded();
}

void World::Clear() {
  while (!roots_.empty()) GameObject::DestroyImmediate(roots_.back().get());
  // The queues are emptied after the roots, since destroy hooks may still add to them.
  pendingStart_.clear();
  pendingDestroy_.clear();
  pendingLoads_.clear();
  updates_.clear();
}

}  // namespace engine
