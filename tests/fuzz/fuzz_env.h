// The world a fuzz target's reader runs in: one engine world, silent sound, a memory store, a private
// data folder and a fixed clock, made once per process; Relaunch() gives each input a fresh registry.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Clock.h"
#include "core/Settings.h"
#include "core/ZefGL.h"
#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace fuzzing {

class Env {
 public:
  static Env& Get() {
    static Env* env = new Env;  // lives to the end of the process, like the game's services
    return *env;
  }
  engine::SettingsStore& store() { return store_.store(); }
  const std::string& dataDir() const { return dir_; }

  // A new start of the game on the current store: registry, SDK record and settings cleared.
  void Relaunch() {
    engine::Log::SetEcho(false);
    Core::ZefGL::Reset();
    Core::ZefGL::SetMainBehaviour(hostComp_);
    engine::DeviceSdk::Clear();
    Core::Settings::Reset();
  }

 private:
  Env() : sound_(world_, true), ui_(world_) {
    engine::Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "mindloft-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl + "/";
    engine::DataFolder::SetOverride(dir_);
    Core::Clock::Set(Core::Clock::FromLocal({2024, 3, 15, 10, 0, 0}));
    engine::DeviceSdk::Reset();
    host_ = engine::GameObject::Create("host");
    hostComp_ = host_->AddComponent<engine::Component>();
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(Get().dir_, ec); });
  }

  engine::World world_;
  engine::SoundSystem sound_;
  engine::UISystem ui_;
  engine::ScopedMemoryStore store_;
  engine::GameObject* host_ = nullptr;
  engine::Component* hostComp_ = nullptr;
  std::string dir_;
};

}  // namespace fuzzing
