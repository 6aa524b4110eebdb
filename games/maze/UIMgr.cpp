#include "games/maze/UIMgr.h"

#include "games/maze/GuidePanel.h"
#include "games/maze/LobbyLink.h"

namespace Labyrinth::Scripts::Mgr {

UIMgr* UIMgr::Ins = nullptr;

void UIMgr::OnInit() {
  Ins = this;
  if (auto* p = battlePanel.get()) p->OnInit();
  if (auto* p = guidePanel.get()) p->OnInit();
  LobbyLink::BtnPanelOpen();
  if (auto* p = battlePanel.get()) p->OnOpen();
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace Labyrinth::Scripts::Mgr
