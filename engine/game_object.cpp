/*
 * Keeps the scene tree and runs component hooks as objects change state. A parent owns its
 * children and the world owns the roots, so moving or deleting an object starts by taking its
 * unique_ptr out of one of those lists. Attaching or activating leads to Awake, then OnEnable,
 * then a queued Start, with awoken_ and enabledCalled_ recording how far a component has got.
 * Hooks may destroy or move what is being walked, so the loops use weak snapshots and check them
 * again after a hook has run.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/world.h"

namespace engine {

Transform& Component::transform() const { return go_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the object is inactive just the flag changes; UpdateActiveInHierarchy reads it on
  // activation and calls OnEnable then.
  if (!go_ || !go_->activeInHierarchy() || !awoken_) return;
  if (on && !enabledCalled_) {
    // Set before the hook, so a nested SetEnabled(true) inside OnEnable does not run it twice.
    enabledCalled_ = true;
    OnEnable();
    if (!started_) go_->world_->QueueStart(this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  World& w = World::Current();
  auto go = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* raw = go.get();
  raw->world_ = &w;
  if (parent) {
    raw->parent_ = parent;
    // A new object has activeSelf_ true, so its state in the hierarchy equals its parent's.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(go));
  } else {
    w.AddRoot(std::move(go));
  }
  return raw;
}

GameObject::~GameObject() {
  // Children go first, while this object still exists. Components are then unregistered from
  // updates before they are freed.
  children_.clear();
  if (world_)
    for (auto& c : components_) world_->UnregisterUpdate(c.get());
  components_.clear();
}

void GameObject::MarkPersistent() {
  // Only roots survive a scene load; a child is moved to the root first, as editors do.
  if (parent_) SetParent(nullptr, true);
  persistent_ = true;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(std::move(c));
  world_->RegisterUpdate(raw);
  if (!activeInHierarchy_) return;  // woken when the object becomes active
  Ref<Component> alive(raw);
  raw->awoken_ = true;
  raw->Awake();
  // enabledCalled_ can already be true: an Awake that switches the component off and on again has
  // run OnEnable through SetEnabled.
  if (!alive || !raw->enabled_ || raw->enabledCalled_) return;
  raw->enabledCalled_ = true;
  raw->OnEnable();
  if (alive && !raw->started_) world_->QueueStart(raw);
}

std::vector<Ref<Component>> GameObject::ComponentSnapshot() const {
  std::vector<Ref<Component>> out;
  out.reserve(components_.size());
  for (auto& c : components_) out.emplace_back(c.get());
  return out;
}

std::vector<Ref<GameObject>> GameObject::ChildSnapshot() const {
  std::vector<Ref<GameObject>> out;
  out.reserve(children_.size());
  for (auto& k : children_) out.emplace_back(k.get());
  return out;
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged state ends the walk here: a child that is itself switched off stays off when its
  // parent wakes, and its subtree is not visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Ref<GameObject> self(this);
  // Over a snapshot: a hook may add, destroy or reorder components and children meanwhile.
  auto comps = ComponentSnapshot();
  for (auto& ref : comps) {
    if (!self) return;
    Component* c = ref.get();
    if (!c || c->destroying_) continue;
    if (now) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!ref) continue;
      }
      // activeInHierarchy_ is read again because an Awake in this loop may have deactivated the
      // object.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (ref && !c->started_) world_->QueueStart(c);
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  auto kids = ChildSnapshot();
  for (auto& k : kids) {
    if (!self) return;
    // A hook may have moved the child elsewhere, hence the parent test. The current flag is passed
    // on instead of now, which a hook may have made stale.
    if (GameObject* g = k.get(); g && g->parent_ == this) g->UpdateActiveInHierarchy(activeInHierarchy_);
  }
}

void GameObject::SetActive(bool on) {
  activeSelf_ = on;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An empty path returns this object, and "a/" returns the same as "a". Among children with equal
// names the first one wins.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// Hands ownership to the caller and leaves parent_ as it was; SetParent then sets the new parent,
// while DestroyImmediate lets the object go.
std::unique_ptr<GameObject> GameObject::Detach() {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
  if (it == list.end()) throw std::logic_error("object not found under its parent: " + name_);
  auto own = std::move(*it);
  list.erase(it);
  return own;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walk starts at newParent itself, so an object cannot become its own parent either.
  // Throwing before Detach leaves the tree untouched.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) throw std::logic_error("cannot parent an object under its own descendant: " + name_);
  // World values must be read while the old parent still applies.
  Vec3 worldPos = transform_.position();
  Vec3 worldEuler = transform_.eulerAngles();
  Vec3 lossy = transform_.lossyScale();
  auto own = Detach();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(own));
  } else {
    world_->roots_.push_back(std::move(own));
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetEulerAngles(worldEuler);
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    // A world scale of 6 under a parent scaled by 2 gives a local 3; under a zero scale the world
    // value is kept, avoiding a division by zero.
    transform_.SetLocalScale({div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)});
  }
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

int GameObject::GetSiblingIndex() const {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (cur < 0 || cur == index) return;
  // The index is the final position: moving A to 2 in [A, B, C] leaves [B, C] after the erase, and
  // the insert gives [B, C, A].
  auto own = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(own));
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
  return p;
}

void GameObject::RunDestroyHooks() {
  Ref<GameObject> self(this);
  auto comps = ComponentSnapshot();
  for (auto& ref : comps) {
    if (!self) return;
    Component* c = ref.get();
    if (c && c->awoken_) {
      // Cleared before the hook, so a nested destruction does not call OnDestroy again. An
      // object's own components come before its children's.
      c->awoken_ = false;
      c->OnDestroy();
    }
  }
  auto kids = ChildSnapshot();
  for (auto& k : kids) {
    if (!self) return;
    if (GameObject* g = k.get(); g && g->parent_ == this) g->RunDestroyHooks();
  }
}

void GameObject::Destroy(GameObject* go) {
  if (!go || go->destroying_) return;
  // Marks the object at once, so a repeated Destroy does not queue it twice.
  go->destroying_ = true;
  go->world_->QueueDestroy(go);
}

void GameObject::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  c->go_->world_->QueueDestroy(c);
}

void GameObject::DestroyImmediate(GameObject* go) {
  if (!go) return;
  Ref<GameObject> self(go);
  go->destroying_ = true;
  if (go->activeInHierarchy_) {
    // Disable hooks first, like a deactivation, without changing the object's own flag.
    bool keep = go->activeSelf_;
    // With the flag off, a hook that reparents the object cannot wake it again under an active
    // parent.
    go->activeSelf_ = false;
    go->UpdateActiveInHierarchy(false);
    if (!self) return;
    go->activeSelf_ = keep;
  }
  go->RunDestroyHooks();
  if (!self) return;
  // The object leaves its owner's list before its destructor runs.
  auto own = go->Detach();
  own.reset();
}

void GameObject::DestroyImmediate(Component* c) {
  if (!c || !c->go_) return;
  GameObject* go = c->go_;
  Ref<Component> alive(c);
  c->destroying_ = true;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (alive && c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!alive) return;
  // Must precede the erase, which frees the component.
  go->world_->UnregisterUpdate(c);
  auto it = std::find_if(go->components_.begin(), go->components_.end(),
                         [c](auto& p) { return p.get() == c; });
  if (it != go->components_.end()) go->components_.erase(it);
}

}  // namespace engine
