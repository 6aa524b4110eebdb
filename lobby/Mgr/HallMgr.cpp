// The lobby manager: reads and stores the lobby guide flag.
#include "lobby/Mgr/HallMgr.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/store.h"

namespace Hall::Scripts::Mgr {

using Core::ZefGL;

// Decides at start-up whether the guide is pending and, if so, listens for the guide's end to
// store it as done.
HallMgr* HallMgr::Ins = nullptr;

void HallMgr::OnInit(const Core::Payload&) {
  Ins = this;
  isGuide = !holdBackGuide && engine::SettingsStore::Current().GetInt(kGuideKey, 1) == 1;
  // The empty check keeps a repeated OnInit from subscribing twice; a held-back guide never
  // subscribes, so its stored flag stays pending.
  if (isGuide && subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &HallMgr::GuideFinished);
}

void HallMgr::GuideFinished(const Core::Payload&) {
  engine::SettingsStore::Current().SetInt(kGuideKey, 0);
  isGuide = false;
}

void HallMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
  subs_.Clear();
}

}  // namespace Hall::Scripts::Mgr
