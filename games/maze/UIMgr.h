// The maze's interface root: the board panel and the guide panel.
#pragma once
#include "core/BasePanel.h"
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/object.h"

namespace Labyrinth::Scripts {
class GuidePanel;
}

namespace Labyrinth::Scripts::Mgr {

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<Core::BasePanel> battlePanel;
  engine::Ref<GuidePanel> guidePanel;
  void OnInit();
  std::string TypeName() const override { return "UIMgr"; }
};

}  // namespace Labyrinth::Scripts::Mgr
