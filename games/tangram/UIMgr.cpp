#include "games/tangram/UIMgr.h"

#include "engine/ui/canvas.h"
#include "games/tangram/BattlePanel.h"

namespace TangramDemo::Scripts {

UIMgr* UIMgr::Ins = nullptr;

engine::Vec2 UIMgr::ReferenceResolution() const { return {engine::Canvas::kWidth, engine::Canvas::kHeight}; }

void UIMgr::OnInit() {
  Ins = this;
  if (auto* p = battlePanel.get()) {
    p->OnInit();
    p->OnOpen();
  }
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace TangramDemo::Scripts
