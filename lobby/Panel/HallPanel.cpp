// The lobby panel: opening, the settings button, and the list's part of a stage's opening.
#include "lobby/Panel/HallPanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "lobby/Card/StageCard.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/List/StageListAdapter.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Model/HallModel.h"
#include "lobby/Panel/SetPanel.h"

namespace Hall::Scripts {

using Core::Payload;
using Core::ZefGL;

void HallPanel::OnInit() {
  BasePanel::OnInit();
  Core::ViewExtension::BindEvent(btnSet.get(), [] {
    if (auto* ui = Mgr::UIMgr::Ins; ui && ui->setPanel) ui->setPanel->OnOpen();
  });
  regs_.Clear();
  regs_.On(Core::Bus::UI, Core::EHall::OnOSAScrollStart, this, &HallPanel::OnOSAScrollStart);
}

void HallPanel::OnOpen() {
  BasePanel::OnOpen();
  ZefGL::UI().Notify(Core::EHall::OnHallPanelOpen);
}

void HallPanel::OnOSAScrollStart(const Payload& obj) {
  const int u = obj.Get<0, int>();
  StageListAdapter* adapter = stageListAdapter.get();
  // Open before the list grows: a card bound for u during the insertion must already read it open.
  if (adapter) adapter->OnStageUnlock(obj);
  auto* hall = Model::HallModel::Ins;
  hall->UnlockStage(u);
  engine::RecyclingList* list = adapter ? adapter->list() : nullptr;
  if (!adapter || !list || !adapter->Data) {
    OnScrollDone(u);
    return;
  }
  if (u + 1 <= hall->StageCount()) adapter->AddItem(0, hall->MakeLockedItem(u + 1));
  const int target = adapter->Data->Count() > 1 ? 1 : 0;
  engine::Ref<HallPanel> self(this);
  bool started = list->SmoothScrollTo(target, kScrollDuration, kScrollViewportPoint, 0, nullptr, [self, u] {
    if (auto* p = self.get()) p->OnScrollDone(u);
  });
  // A scroll already running keeps going; the opening must still finish, or the mask stays up.
  if (!started) OnScrollDone(u);
}

void HallPanel::OnScrollDone(int u) {
  ZefGL::UI().Notify(Core::EHall::OnScrollDone, Payload::Of(u));
  StageListAdapter* adapter = stageListAdapter.get();
  StageCard* card = adapter ? adapter->FindBoundCard(u) : nullptr;
  StageCardLockSkin* cover = card ? card->stageCardLockSkin.get() : nullptr;
  if (cover && cover->fading()) return;  // the cover fades and then lowers the mask
  // No cover of u is bound to finish the opening: finish it here.
  ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Payload::Of(false));
  ZefGL::UI().Notify(Core::EHall::OnForeShowCardMoveDone);
}

void HallPanel::OnDestroy() { regs_.Clear(); }

}  // namespace Hall::Scripts
