// The find-the-emoji interface root: the board panel.
#pragma once
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/object.h"

namespace Emoji::Scripts {
class BattlePanel;
}

namespace Emoji::Scripts::Mgr {

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<BattlePanel> battlePanel;
  void OnInit();
  std::string TypeName() const override { return "UIMgr"; }
};

}  // namespace Emoji::Scripts::Mgr
