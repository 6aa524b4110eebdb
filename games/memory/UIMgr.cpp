/*
 * Hands both panels to the shared StartPanels, with the battle panel also passed separately.
 */
#include "games/memory/UIMgr.h"

#include "games/memory/BattlePanel.h"
#include "games/memory/GuidePanel.h"

namespace FanPaiGame::Scripts::Mgr {

void UIMgr::OnInit() {
  StartPanels({battlePanel.get(), guidePanel.get()}, battlePanel.get(), true);
}

}  // namespace FanPaiGame::Scripts::Mgr
