// The lobby's interface manager: start-up of the lobby panels and the handles everyone uses.
#include "lobby/Mgr/UIMgr.h"

#include <type_traits>

#include "engine/ui/selectable.h"
#include "engine/routine.h"
#include "engine/scheduler.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "lobby/Panel/QuitPanel.h"

#include "core/AppConst.h"
#include "core/Util.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Model/HallModel.h"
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
  Core::Lobby::Install(this);
  if (hallPanel) hallPanel->OnInit();
  if (guidePanel) guidePanel->OnInit();
  if (winPanel) winPanel->OnInit();
  if (failPanel) failPanel->OnInit();
  if (btnPanel) btnPanel->OnInit();
  if (setPanel) setPanel->OnInit();
  if (rayMaskPanel) rayMaskPanel->OnInit();
  if (auto* quit = gameObject()->GetComponentInChildren<QuitPanel>(true)) quit->OnInit();
  OpenHallPanel();
}

namespace {
// The panels are held by plain pointers or by weak handles; either reads as a pointer here.
template <class P>
auto* Ptr(const P& p) {
  if constexpr (std::is_pointer_v<P>) return p;
  else return p.get();
}
bool IsOpen(const engine::Component* panel) { return panel && panel->gameObject()->activeInHierarchy(); }
// What a tap on the button would do, when a tap could reach it.
bool PressIfUsable(engine::Button* b) {
  if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
  b->Press();
  return true;
}

// Once the level's first frame is drawn: the switch's own pictures have the cores to themselves. The
// panels' texts wait for a frame with nothing to draw.
engine::Routine PrefetchResultPanels(engine::Ref<UIMgr> mgr) {
  co_await engine::NextFrame();
  co_await engine::WaitForEndOfFrame();
  auto* m = mgr.get();
  if (!m) co_return;
  for (engine::Component* panel : {static_cast<engine::Component*>(m->winPanel.get()), static_cast<engine::Component*>(m->failPanel.get())}) {
    if (!panel) continue;
    engine::UISystem::PrefetchPictures(*panel->gameObject());
    if (engine::UISystem::HasCurrent()) engine::UISystem::Current().PrepareTextsWhenIdle(*panel->gameObject());
  }
}
}  // namespace

void UIMgr::OnBackKey() {
  // While the mask is up nothing takes a tap, and neither does the key.
  if (IsOpen(Ptr(rayMaskPanel))) return;
  if (auto* quit = QuitPanel::Ins; IsOpen(quit)) {
    PressIfUsable(quit->btnStay.get());
    return;
  }
  if (IsOpen(Ptr(setPanel))) {
    setPanel->OnClose();
    return;
  }
  if (IsOpen(Ptr(winPanel))) {
    PressIfUsable(winPanel->ReturnHall.get());
    return;
  }
  if (IsOpen(Ptr(failPanel))) {
    PressIfUsable(failPanel->btnReturnHall.get());
    return;
  }
  if (IsOpen(Ptr(btnPanel))) {
    PressIfUsable(btnPanel->btnReturn.get());
    return;
  }
  // The lobby itself (its guide still asks for its taps first).
  if (IsOpen(Ptr(guidePanel))) return;
  if (IsOpen(Ptr(hallPanel)))
    if (auto* quit = QuitPanel::Ins) quit->OnOpen();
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

void UIMgr::CloseBar() {
  if (btnPanel) btnPanel->OnClose();
}

void UIMgr::SetBarInteractable(bool on) {
  if (!btnPanel) return;
  if (on) btnPanel->BtnInteractableOpen();
  else btnPanel->BtnInteractableClose();
}

void UIMgr::SetPropAvailable(bool on, const std::string& reasonTip) {
  if (btnPanel) btnPanel->SetPropAvailable(on, reasonTip);
}

void UIMgr::ShowBarForLevel(const std::string& sceneName, int stageID) {
  // A level begins: the result panels' pictures decode off the main thread while it is played, so
  // the first frame of the panel only draws.
  engine::World::Current().scheduler().StartRoutine(this, PrefetchResultPanels(engine::Ref<UIMgr>(this)));
  auto* bar = btnPanel.get();
  if (!bar) return;
  if (auto* t = bar->LevelText.get()) t->SetText("阶段" + Core::Util::ToChinese(stageID));
  if (auto* t = bar->GameNameText.get()) t->SetText(Core::AppConst::GameCNName()[sceneName]);
  if (auto* b = bar->btnProp.get()) b->gameObject()->SetActive(true);
  bar->SetPropAvailable(true);
  if (auto* t = bar->PropNumText.get())
    t->SetText("x" + std::to_string(Model::GameModel::Ins->GetPropNum()));
}

void UIMgr::ShowResult(Core::GameResult result) {
  if (result == Core::GameResult::Fail) {
    if (failPanel) {
      failPanel->OnOpen();
      failPanel->PlayAnim();
    }
  } else if (winPanel) {
    winPanel->OnOpen();
  }
}

void UIMgr::RecordWin(int stageID, const std::string& sceneName) {
  if (auto* hall = Model::HallModel::Ins) hall->RecordWin(stageID, sceneName);
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
  Core::Lobby::Uninstall(this);
}

}  // namespace Hall::Scripts::Mgr
