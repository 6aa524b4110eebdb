// The ball-sort game's interface root: the board panel, its tap blocker and the guide panel.
#pragma once
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/object.h"

namespace ShiGuanGame::Scripts {

class BattlePanel;
class RaycastMaskPanel;
class GuidePanel;

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<BattlePanel> battlePanel;
  engine::Ref<RaycastMaskPanel> raycastMaskPanel;
  engine::Ref<GuidePanel> guidePanel;
  void Init();
};

}  // namespace ShiGuanGame::Scripts
