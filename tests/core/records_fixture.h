// A framework test world with a private data folder, default settings, a fixed local clock and a fresh SDK
// stand-in, for the tests of the tables, the player records, the stage progress and the SDK bridges.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/AppConst.h"
#include "core/Clock.h"
#include "core/ModelMgr.h"
#include "core/Settings.h"
#include "core/ZefGL.h"
#include "core/framework_fixture.h"
#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/sdk_bridge.h"
#include "sdk/AdsMgr.h"
#include "sdk/ZefSDK/AdsManager.h"
#include "sdk/ZefSDK/Analytics.h"

namespace testing_support {

// One data folder for the whole test process: the local table folder is fixed at its first use.
class RecordsDataDir {
 public:
  static const std::string& Path() {
    static RecordsDataDir dir;
    return dir.path_;
  }
  // Empties the folder; it stays.
  static void Clear() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Path(), ec)) std::filesystem::remove_all(e.path(), ec);
  }

 private:
  RecordsDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mindloft-records-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~RecordsDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path_;
};

inline Core::Clock::TimePoint LocalTime(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  return Core::Clock::FromLocal({y, mo, d, h, mi, s});
}

// As the game's start-up does, also where only the SDK is linked: before the registry is made.
struct SdkInstalled {
  SdkInstalled() { Core::AdsMgr::Install(); }
};

struct Records : SdkInstalled, Framework {
  Records() {
    engine::DataFolder::SetOverride(RecordsDataDir::Path());
    RecordsDataDir::Clear();
    Core::Settings::Reset();
    Core::Clock::Set(LocalTime(2024, 3, 15, 10, 0, 0));
    ZefSDK::Analytics::ResetInstance();
    if (Core::AppConst::LocalConfigFilePath().rfind(RecordsDataDir::Path(), 0) != 0)
      throw std::runtime_error("the local table folder was fixed outside the test data folder: " +
                               Core::AppConst::LocalConfigFilePath());
  }
  ~Records() {
    Core::Clock::UseSystem();
    Core::Settings::Reset();
    ZefSDK::Analytics::ResetInstance();
    RecordsDataDir::Clear();
  }

  // The lobby's ad bridge object, as the lobby scene holds it.
  ZefSDK::AdsManager* AddAdsBridge() {
    auto* go = engine::GameObject::Create("AdsManager");
    return go->AddComponent<ZefSDK::AdsManager>();
  }

  // One start of the game on the same store: a fresh registry, the models, then (a frame later in
  // the game) the ads manager.
  void Launch(Core::Clock::TimePoint now) {
    Core::Clock::Set(now);
    Core::ZefGL::Reset();
    ZefSDK::Analytics::ResetInstance();
    Core::ZefGL::SetMainBehaviour(hostComp);
    engine::DeviceSdk::Clear();
    Core::ZefGL::ModelMgr().OnInit();
    Core::ZefGL::AdsMgr().OnInit();
  }

  // The recorded calls of one SDK method, in order.
  static std::vector<nlohmann::json> CallsOf(const std::string& method) {
    std::vector<nlohmann::json> out;
    for (const auto& c : engine::DeviceSdk::Calls())
      if (c.value("method", "") == method) out.push_back(c);
    return out;
  }
  // The parsed JSON argument `index` of each recorded call of `method`.
  static std::vector<nlohmann::json> JsonArgsOf(const std::string& method, size_t index) {
    std::vector<nlohmann::json> out;
    for (const auto& c : CallsOf(method)) out.push_back(nlohmann::json::parse(c["args"][index].get<std::string>()));
    return out;
  }
};

}  // namespace testing_support
