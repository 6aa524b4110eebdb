// The memory game's interface root: the battle panel and the guide panel.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

namespace FanPaiGame::Scripts {
class BattlePanel;
class GuidePanel;
}  // namespace FanPaiGame::Scripts

namespace FanPaiGame::Scripts::Mgr {

class UIMgr : public engine::Component {
 public:
  static UIMgr* Ins;
  engine::Ref<BattlePanel> battlePanel;
  engine::Ref<GuidePanel> guidePanel;
  void OnInit();
  std::string TypeName() const override { return "UIMgr"; }

 protected:
  void OnDestroy() override;
};

}  // namespace FanPaiGame::Scripts::Mgr
