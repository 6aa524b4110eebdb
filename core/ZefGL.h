// The registry of shared services, created on first use and kept for the whole process.
#pragma once
#include <functional>
#include <memory>

#include "core/EventSys.h"
#include "core/Ports.h"
#include "engine/object.h"

namespace engine {
class Component;
}

namespace Core {
class ResMgr;
class AudioMgr;
class GameSettingMgr;
class WebMgr;
class CommonConfigMgr;
class ModelMgr;

class ZefGL {
 public:
  // The first read of any member creates every service, in this order.
  static EventSys& UI();
  static EventSys& Net();
  static EventSys& Sys();
  static Core::ResMgr& ResMgr();
  static Core::AudioMgr& AudioMgr();
  static Core::GameSettingMgr& GameSettingMgr();
  static AdsPort& AdsMgr();
  static Core::WebMgr& WebMgr();
  static Core::CommonConfigMgr& CommonConfigMgr();
  static Core::ModelMgr& ModelMgr();

  // Host of the background routines started by the services (the lobby root).
  static engine::Component* MainBehaviour();
  static void SetMainBehaviour(engine::Component* host);

  // How the registry makes its advertising/analytics service; the SDK layer installs its own at
  // start-up. Kept across Reset. Without a factory the calls go nowhere.
  using AdsFactory = std::function<std::unique_ptr<AdsPort>()>;
  static void SetAdsFactory(AdsFactory factory);

  static bool Created();
  // Drops every service so that the next read builds a fresh registry. Only tests and the soak
  // harness call this, between whole game runs; the game itself never frees the registry.
  static void Reset();
};

}  // namespace Core
