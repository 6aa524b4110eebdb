/*
 * Reaches the lobby's interface through its instance pointer, tested at each use: without a lobby
 * the bar step is skipped, but the banner is still hidden.
 */
#include "games/memory/HallLink.h"

#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "sdk/AdsMgr.h"

namespace FanPaiGame::Scripts::HallLink {

void OpenButtonBar() {
  if (auto* hall = Hall::Scripts::Mgr::UIMgr::Ins) hall->BtnPanelOpen();
}

void LeaveForMissingLevel() {
  if (auto* hall = Hall::Scripts::Mgr::UIMgr::Ins)
    if (hall->btnPanel) hall->btnPanel->OnClose();
  Core::ZefGL::AdsMgr().HideBanner();
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
}

}  // namespace FanPaiGame::Scripts::HallLink
