#include "games/ball_sort/UIMgr.h"

#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/RaycastMaskPanel.h"
#include "core/Ports.h"

namespace ShiGuanGame::Scripts {

UIMgr* UIMgr::Ins = nullptr;

void UIMgr::Init() {
  Ins = this;
  if (auto* p = battlePanel.get()) p->OnInit();
  if (auto* p = raycastMaskPanel.get()) p->OnInit();
  if (auto* p = guidePanel.get()) p->OnInit();
  Core::Lobby::OpenBar();
  if (auto* p = battlePanel.get()) p->OnOpen();
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

}  // namespace ShiGuanGame::Scripts
