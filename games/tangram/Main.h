// The tangram scene's root: starts the manager, then the interface.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace TangramDemo::Scripts {

class GameMgr;
class UIMgr;

class Main : public engine::Component {
 public:
  engine::Ref<UIMgr> uiMgr;
  engine::Ref<GameMgr> gameMgr;

 protected:
  void Awake() override;
};

}  // namespace TangramDemo::Scripts
