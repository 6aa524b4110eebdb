// The memory game's interface root: the battle panel and the guide panel.
#pragma once
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/object.h"

namespace FanPaiGame::Scripts {
class BattlePanel;
class GuidePanel;
}  // namespace FanPaiGame::Scripts

namespace FanPaiGame::Scripts::Mgr {

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<BattlePanel> battlePanel;
  engine::Ref<GuidePanel> guidePanel;
  void OnInit();
  std::string TypeName() const override { return "UIMgr"; }
};

}  // namespace FanPaiGame::Scripts::Mgr
