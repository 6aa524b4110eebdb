/*
 * Binds each asset kind to its engine loader, so that the header's Load, Has and LoadAsync
 * templates all end in one of these Find specializations. A null result stands for a missing
 * asset: Load turns it into a ResourceError and Has into false. Text, materials and prefabs are
 * wrapped in a new object on each call.
 */
#include "core/ResMgr.h"

#include "core/ZefGL.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/world.h"

namespace Core {

template <>
std::shared_ptr<engine::Sprite> ResMgr::Find<engine::Sprite>(const std::string& p) const {
  return engine::Assets::Instance().LoadSprite(p);
}

template <>
std::shared_ptr<engine::audio::AudioClip> ResMgr::Find<engine::audio::AudioClip>(const std::string& p) const {
  return engine::Assets::Instance().LoadClip(p);
}

template <>
std::shared_ptr<TextAsset> ResMgr::Find<TextAsset>(const std::string& p) const {
  auto text = engine::Assets::Instance().LoadText(p);
  return text ? std::make_shared<TextAsset>(TextAsset{*text}) : nullptr;
}

template <>
std::shared_ptr<Material> ResMgr::Find<Material>(const std::string& p) const {
  auto j = engine::Assets::Instance().LoadJson(p, engine::AssetKind::Material);
  return j ? std::make_shared<Material>(Material{p, *j}) : nullptr;
}

template <>
std::shared_ptr<Prefab> ResMgr::Find<Prefab>(const std::string& p) const {
  auto j = engine::Assets::Instance().LoadJson(p, engine::AssetKind::Prefab);
  return j ? std::make_shared<Prefab>(Prefab{p, *j}) : nullptr;
}

// The routine's host is ZefGL's main behaviour, on the scheduler of whichever world is current at
// the call.
engine::TaskId ResMgr::StartOnHost(engine::Routine r) {
  return engine::World::Current().scheduler().StartRoutine(ZefGL::MainBehaviour(), std::move(r));
}

}  // namespace Core
