// The lobby's root: runs the game's start-up when the first scene is created and keeps the lobby,
// its managers and its interface alive for the whole process.
#pragma once
#include <string>

#include "engine/component.h"

namespace Core {
class SceneMgr;
}

namespace Hall::Scripts {

namespace Mgr {
class HallMgr;
class UIMgr;
}  // namespace Mgr

class Main : public engine::Component {
 public:
  // The root's own managers (looked up on the root when not set).
  Core::SceneMgr* sceneMgr = nullptr;
  Mgr::HallMgr* hallMgr = nullptr;
  Mgr::UIMgr* uiMgr = nullptr;

  static Main* Ins;
  std::string TypeName() const override { return "Main"; }

 protected:
  // The start-up sequence.
  void Awake() override;
  // The first frame: the ads and analytics start once every lobby component exists.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Hall::Scripts
