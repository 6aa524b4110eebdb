/*
 * Starts the interface with battlePanel as its one panel, and answers the reference resolution
 * from the canvas constants.
 */
#include "games/tangram/UIMgr.h"

#include "engine/ui/canvas.h"
#include "games/tangram/BattlePanel.h"

namespace TangramDemo::Scripts {

engine::Vec2 UIMgr::ReferenceResolution() const { return {engine::Canvas::kWidth, engine::Canvas::kHeight}; }

void UIMgr::OnInit() {
  StartPanels({battlePanel.get()}, battlePanel.get(), false);
}

}  // namespace TangramDemo::Scripts
