/*
 * Keeps the shared services in one object and hands out references to its members. Each service
 * accessor goes through Get(), which builds the whole set on the first call and reuses it
 * afterwards. The ads factory sits in a static of its own, so it survives Reset, but it is
 * consulted only while a registry is being built: a factory set after the first service read has
 * no effect until the next Reset.
 */
#include "core/ZefGL.h"

#include <memory>

#include "core/AudioMgr.h"
#include "core/CommonConfigMgr.h"
#include "core/GameSettingMgr.h"
#include "core/ModelMgr.h"
#include "core/ResMgr.h"
#include "core/WebMgr.h"
#include "engine/component.h"

namespace Core {
namespace {
ZefGL::AdsFactory& Factory() {
  static ZefGL::AdsFactory factory;
  return factory;
}
std::unique_ptr<AdsPort> MakeAds() {
  if (auto& f = Factory()) return f();
  return std::make_unique<AdsPort>();
}

struct Registry {
  // Members are constructed in declaration order: the order of the registry's table.
  EventSys ui;
  EventSys net;
  EventSys sys;
  Core::ResMgr resMgr;
  Core::AudioMgr audioMgr;
  Core::GameSettingMgr gameSettingMgr;
  std::unique_ptr<AdsPort> adsMgr = MakeAds();
  Core::WebMgr webMgr;
  Core::CommonConfigMgr commonConfigMgr;
  Core::ModelMgr modelMgr;
  engine::Ref<engine::Component> mainBehaviour;
};

std::unique_ptr<Registry>& Slot() {
  static std::unique_ptr<Registry> registry;
  return registry;
}

Registry& Get() {
  auto& r = Slot();
  // The slot is filled only after the Registry constructor returns, so a service must not call
  // these accessors from its own constructor: it would find the slot empty and start another
  // registry.
  if (!r) r = std::make_unique<Registry>();
  return *r;
}
}  // namespace

EventSys& ZefGL::UI() { return Get().ui; }
EventSys& ZefGL::Net() { return Get().net; }
EventSys& ZefGL::Sys() { return Get().sys; }
Core::ResMgr& ZefGL::ResMgr() { return Get().resMgr; }
Core::AudioMgr& ZefGL::AudioMgr() { return Get().audioMgr; }
Core::GameSettingMgr& ZefGL::GameSettingMgr() { return Get().gameSettingMgr; }
AdsPort& ZefGL::AdsMgr() { return *Get().adsMgr; }
void ZefGL::SetAdsFactory(AdsFactory factory) { Factory() = std::move(factory); }
Core::WebMgr& ZefGL::WebMgr() { return Get().webMgr; }
Core::CommonConfigMgr& ZefGL::CommonConfigMgr() { return Get().commonConfigMgr; }
Core::ModelMgr& ZefGL::ModelMgr() { return Get().modelMgr; }
engine::Component* ZefGL::MainBehaviour() { return Get().mainBehaviour.get(); }
void ZefGL::SetMainBehaviour(engine::Component* host) { Get().mainBehaviour = host; }
// Looks at the slot itself, since going through Get() would create what it asks about.
bool ZefGL::Created() { return Slot() != nullptr; }
// Members go in reverse order of declaration, and references handed out earlier dangle afterwards.
void ZefGL::Reset() { Slot().reset(); }

}  // namespace Core
