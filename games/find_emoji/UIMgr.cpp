/*
 * Passes the board panel to StartPanels as the list's single entry and again by itself.
 */
#include "games/find_emoji/UIMgr.h"

#include "games/find_emoji/BattlePanel.h"

namespace Emoji::Scripts::Mgr {

void UIMgr::OnInit() {
  StartPanels({battlePanel.get()}, battlePanel.get(), true);
}

}  // namespace Emoji::Scripts::Mgr
