// The tangram board's interface root: its one panel and the canvas reference resolution.
#pragma once
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Canvas;
}

namespace TangramDemo::Scripts {

class BattlePanel;

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<BattlePanel> battlePanel;
  engine::Ref<engine::Canvas> canvasScaler;
  engine::Vec2 ReferenceResolution() const;

  void OnInit();
};

}  // namespace TangramDemo::Scripts
