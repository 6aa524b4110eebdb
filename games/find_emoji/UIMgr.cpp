#include "games/find_emoji/UIMgr.h"

#include "core/Ports.h"
#include "games/find_emoji/BattlePanel.h"

namespace Emoji::Scripts::Mgr {

UIMgr* UIMgr::Ins = nullptr;

void UIMgr::OnInit() {
  Ins = this;
  if (auto* p = battlePanel.get()) p->OnInit();
  Core::Lobby::OpenBar();
  if (auto* p = battlePanel.get()) p->OnOpen();
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace Emoji::Scripts::Mgr
