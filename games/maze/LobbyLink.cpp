/*
 * Passes the maze's button bar requests on to the lobby's UIMgr, and does nothing while that
 * manager does not exist.
 */
#include "games/maze/LobbyLink.h"

#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"

namespace Labyrinth::Scripts::LobbyLink {

void BtnPanelOpen() {
  if (auto* hall = Hall::Scripts::Mgr::UIMgr::Ins) hall->BtnPanelOpen();
}

void BtnInteractableOpen() {
  if (auto* hall = Hall::Scripts::Mgr::UIMgr::Ins)
    if (hall->btnPanel) hall->btnPanel->BtnInteractableOpen();
}

}  // namespace Labyrinth::Scripts::LobbyLink
