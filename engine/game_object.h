// An object of the scene tree: name, active flag, layer, children, transform and components.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  // Creates an object under `parent`, or as a root of the current world's scene.
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  // Roots marked persistent survive scene loads.
  bool persistent() const { return persistent_; }
  void MarkPersistent();

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Tree.
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int i) const { return children_.at(i).get(); }
  // Descendant by path "a/b/c" (names of children, level by level); nullptr when absent.
  GameObject* Find(std::string_view path) const;
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const GameObject* ancestor) const;
  std::string Path() const;  // "root/child/..."

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destruction: deferred to the end of the frame, or at once.
  static void Destroy(GameObject* go);
  static void Destroy(Component* c);
  static void DestroyImmediate(GameObject* go);
  static void DestroyImmediate(Component* c);

  // A copy of this object's subtree (components are copied through their Clone hook).
  using CloneHook = std::function<void(const GameObject& src, GameObject& dst)>;

 private:
  friend class World;
  friend class Component;
  explicit GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  // Weak copies to walk while hooks may add, destroy or reorder what they list.
  std::vector<Ref<Component>> ComponentSnapshot() const;
  std::vector<Ref<GameObject>> ChildSnapshot() const;
  void RunDestroyHooks();
  std::unique_ptr<GameObject> Detach();

  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}

}  // namespace engine
