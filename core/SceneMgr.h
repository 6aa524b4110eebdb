// Switches between the lobby and the mini-game scenes; lives on the persistent lobby root.
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/observable.h"

namespace Core {

class SceneMgr : public engine::Component {
 public:
  static SceneMgr* Ins;
  // The tip when a game's scene is not in this build yet.
  static constexpr const char* kNotYetPlayable = "这个玩法还在制作中，敬请期待";
  // Components may add themselves here; the switcher itself never calls it.
  engine::CallbackList<> OnSceneChanged;

  void OnInit();
  // Switches to a mini-game scene, then calls callback (after the new scene's objects were created
  // and before their first frame). "Hall" and "Empty" are refused silently. Returns whether the
  // switch was started (a request during another switch is refused).
  bool LoadSceneAsync(const std::string& sceneName, std::function<void()> callback);
  // Back to the lobby through the empty scene; the lobby panel opens once it has loaded.
  bool LoadHall();
  bool switching() const { return switching_; }
  std::string TypeName() const override { return "SceneMgr"; }

 protected:
  void OnDestroy() override;

 private:
  bool _LoadScene(const std::string& sceneName, std::function<void()> cb);
  bool switching_ = false;
};

}  // namespace Core
