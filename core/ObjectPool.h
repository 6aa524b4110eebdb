// Recycles short-lived interface objects (tips, marks) instead of creating them anew.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/game_object.h"

namespace Core {

class ObjectPool : public Singleton<ObjectPool> {
 public:
  // How a new object is made from a template: the caller's builder (the engine copies no objects
  // by itself), given the parent to build under.
  using Factory = std::function<engine::GameObject*(engine::GameObject* parent)>;

  engine::GameObject* CreateObject(const std::string& key, const Factory& go, engine::GameObject* parent,
                                   engine::Vec3 localPosition);
  void CollectObject(engine::GameObject* go);
  void CollectObject(engine::GameObject* go, float delay);
  void Clear(const std::string& key);
  void ClearAll();
  size_t Count(const std::string& key) const;

 private:
  friend class Singleton<ObjectPool>;
  ObjectPool() = default;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> cache;
};

}  // namespace Core
