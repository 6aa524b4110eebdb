// The find-the-emoji scene's root: starts the game manager, then the game's interface.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace Emoji::Scripts::Mgr {
class GameMgr;
class UIMgr;
}  // namespace Emoji::Scripts::Mgr

namespace Emoji::Scripts {

class Main : public engine::Component {
 public:
  engine::Ref<Mgr::GameMgr> gameMgr;
  engine::Ref<Mgr::UIMgr> uiMgr;
  std::string TypeName() const override { return "Main"; }

 protected:
  void Awake() override;
};

}  // namespace Emoji::Scripts
