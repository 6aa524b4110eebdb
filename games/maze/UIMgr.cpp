/*
 * Starts both panels through one shared call, singling out the board.
 */
#include "games/maze/UIMgr.h"

#include "games/maze/GuidePanel.h"

namespace Labyrinth::Scripts::Mgr {

void UIMgr::OnInit() {
  StartPanels({battlePanel.get(), guidePanel.get()}, battlePanel.get(), true);
}

}  // namespace Labyrinth::Scripts::Mgr
