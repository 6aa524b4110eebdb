/*
 * Hands the game's three panels to StartPanels, naming the board panel again as the second
 * argument.
 */
#include "games/ball_sort/UIMgr.h"

#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/RaycastMaskPanel.h"

namespace ShiGuanGame::Scripts {

void UIMgr::Init() {
  StartPanels({battlePanel.get(), raycastMaskPanel.get(), guidePanel.get()}, battlePanel.get(), true);
}

}  // namespace ShiGuanGame::Scripts
