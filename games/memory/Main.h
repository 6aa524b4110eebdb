// The memory scene's root: starts the game manager, then the game's interface.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace FanPaiGame::Scripts {

namespace Mgr {
class GameMgr;
class UIMgr;
}  // namespace Mgr

class Main : public engine::Component {
 public:
  engine::Ref<Mgr::GameMgr> gameMgr;
  engine::Ref<Mgr::UIMgr> uIMgr;
  std::string TypeName() const override { return "Main"; }

 protected:
  void Awake() override;
};

}  // namespace FanPaiGame::Scripts
