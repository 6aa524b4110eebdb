// The find-the-emoji interface root: the board panel.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace Emoji::Scripts {
class BattlePanel;
}

namespace Emoji::Scripts::Mgr {

class UIMgr : public engine::Component {
 public:
  static UIMgr* Ins;
  engine::Ref<BattlePanel> battlePanel;
  void OnInit();
  std::string TypeName() const override { return "UIMgr"; }

 protected:
  void OnDestroy() override;
};

}  // namespace Emoji::Scripts::Mgr
