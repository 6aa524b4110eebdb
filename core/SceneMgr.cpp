#include "core/SceneMgr.h"

#include "core/Ports.h"
#include "core/Util.h"
#include "engine/log.h"
#include "engine/world.h"

namespace Core {

SceneMgr* SceneMgr::Ins = nullptr;

void SceneMgr::OnInit() { Ins = this; }

void SceneMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

bool SceneMgr::LoadSceneAsync(const std::string& sceneName, std::function<void()> callback) {
  if (sceneName == "Empty" || sceneName == "Hall") return false;
  return _LoadScene(sceneName, std::move(callback));
}

bool SceneMgr::LoadHall() {
  return _LoadScene("Empty", [] { Lobby::OpenHall(); });
}

bool SceneMgr::_LoadScene(const std::string& sceneName, std::function<void()> cb) {
  // One switch at a time: a second request while one is under way (a double tap on restart, a
  // restart then a return) would reload twice or open the lobby over a live level.
  if (switching_) {
    engine::Log::Warning("场景切换中,忽略请求:" + sceneName);
    return false;
  }
  auto& world = engine::World::Current();
  if (!world.HasScene(sceneName)) {
    engine::Log::Error("场景不存在:" + sceneName);
    // The lobby closed its panel before asking; without a scene to enter, give it back and say why.
    if (world.activeScene() == "Hall" || world.activeScene() == "Empty") {
      Lobby::OpenHall();
      Lobby::ShowTip(kNotYetPlayable);
    }
    return false;
  }
  switching_ = true;
  engine::Ref<SceneMgr> self(this);
  world.LoadScene(sceneName, [self, cb = std::move(cb)] {
    if (auto* s = self.get()) s->switching_ = false;
    Util::ClearMemory();
    if (cb) cb();
  });
  return true;
}

}  // namespace Core
