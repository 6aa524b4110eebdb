/*
 * Keeps the objects made under each key and hands out an inactive one before building another.
 * CollectObject only deactivates, which is what marks an object as free; CreateObject activates it
 * again last, once it is placed and named. The handles are weak, so objects destroyed elsewhere
 * are passed over.
 */
#include "core/ObjectPool.h"

#include "core/ZefGL.h"
#include "engine/scheduler.h"
#include "engine/world.h"

namespace Core {

engine::GameObject* ObjectPool::CreateObject(const std::string& key, const Factory& go, engine::GameObject* parent,
                                             engine::Vec3 localPosition) {
  auto& list = cache[key];
  engine::GameObject* obj = nullptr;
  for (auto& r : list)
    if (auto* g = r.get(); g && !g->activeSelf()) {
      obj = g;
      break;
    }
  if (obj) {
    obj->SetParent(parent, false);
  } else {
    // Insertion leaves std::map references valid, so the builder may itself create objects under
    // other keys.
    obj = go(parent);
    list.emplace_back(obj);
  }
  obj->transform().SetLocalPosition(localPosition);
  obj->SetName(key);
  obj->SetActive(true);
  return obj;
}

void ObjectPool::CollectObject(engine::GameObject* go) {
  if (go) go->SetActive(false);
}

void ObjectPool::CollectObject(engine::GameObject* go, float delay) {
  // A weak handle: an object that Clear destroyed before the delay ended is skipped.
  engine::Ref<engine::GameObject> ref(go);
  engine::World::Current().scheduler().After(ZefGL::MainBehaviour(), delay, [this, ref] { CollectObject(ref.get()); });
}

void ObjectPool::Clear(const std::string& key) {
  auto it = cache.find(key);
  if (it == cache.end()) return;
  // Taken out of the map first, so pool calls made during destruction cannot disturb this loop.
  auto list = std::move(it->second);
  cache.erase(it);
  for (auto& r : list)
    if (auto* g = r.get()) engine::GameObject::Destroy(g);
}

void ObjectPool::ClearAll() {
  // Clear erases from the map, so the keys are copied before looping.
  std::vector<std::string> keys;
  for (auto& [k, v] : cache) keys.push_back(k);
  for (auto& k : keys) Clear(k);
}

size_t ObjectPool::Count(const std::string& key) const {
  auto it = cache.find(key);
  return it == cache.end() ? 0 : it->second.size();
}

}  // namespace Core
