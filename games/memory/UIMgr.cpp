#include "games/memory/UIMgr.h"

#include "games/memory/BattlePanel.h"
#include "games/memory/GuidePanel.h"
#include "core/Ports.h"

namespace FanPaiGame::Scripts::Mgr {

UIMgr* UIMgr::Ins = nullptr;

void UIMgr::OnInit() {
  Ins = this;
  if (auto* p = battlePanel.get()) p->OnInit();
  if (auto* p = guidePanel.get()) p->OnInit();
  Core::Lobby::OpenBar();
  if (auto* p = battlePanel.get()) p->OnOpen();
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace FanPaiGame::Scripts::Mgr
