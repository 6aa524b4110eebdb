// A behaviour attached to an object, with the engine's lifecycle hooks.
#pragma once
#include <string>

#include "engine/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return go_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Class name as the game names it (dumps, logs): the class's own name without namespaces.
  virtual std::string TypeName() const;

  // Seconds of real time this component can go without its Update while nothing else happens: a
  // window sleeps until the soonest such moment. 0 (every frame) unless the component knows better;
  // one without an Update of its own is never waited for.
  virtual double NextUpdateIn() const { return 0; }

 protected:
  // Lifecycle hooks, in the order the engine calls them.
  virtual void Awake() {}      // once, when the object is first active
  virtual void OnEnable() {}   // each time it becomes active and enabled
  virtual void Start() {}      // once, before the first Update
  virtual void Update() { updateIsEmpty_ = true; }  // every frame while active and enabled
  virtual void OnDisable() {}  // each time it stops being active and enabled
  virtual void OnDestroy() {}  // once, when destroyed (only if Awake ran)

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // whether OnEnable ran without a matching OnDisable
  bool startQueued_ = false;
  int updateSlot_ = -1;
  bool updateIsEmpty_ = false;  // its Update is this class's empty one: skipped from then on
};

}  // namespace engine
