// The lobby's interface manager: start-up of the lobby panels and the handles everyone uses.
#include "lobby/Mgr/UIMgr.h"

#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/FailPanel.h"
#include "lobby/Panel/GuidePanel.h"
#include "lobby/Panel/HallPanel.h"
#include "lobby/Panel/RayMaskPanel.h"
#include "lobby/Panel/SetPanel.h"
#include "lobby/Panel/TipsPanel.h"
#include "lobby/Panel/WinPanel.h"

namespace Hall::Scripts::Mgr {

UIMgr* UIMgr::Ins = nullptr;

void UIMgr::OnInit() {
  Ins = this;
  if (hallPanel) hallPanel->OnInit();
  if (guidePanel) guidePanel->OnInit();
  if (winPanel) winPanel->OnInit();
  if (failPanel) failPanel->OnInit();
  if (btnPanel) btnPanel->OnInit();
  if (setPanel) setPanel->OnInit();
  if (rayMaskPanel) rayMaskPanel->OnInit();
  OpenHallPanel();
}

void UIMgr::TipsPanelOpen(const std::string& TipsText) {
  if (tipspanel) tipspanel->TipsOpen(TipsText);
}

void UIMgr::BtnPanelOpen() {
  if (btnPanel) btnPanel->OnOpen();
}

void UIMgr::CloseAllPanel() {
  if (hallPanel) hallPanel->OnClose();
}

void UIMgr::OpenHallPanel() {
  if (hallPanel) hallPanel->OnOpen();
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace Hall::Scripts::Mgr
