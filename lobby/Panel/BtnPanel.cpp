// The in-level button bar: binding of its four buttons, their interactive state and the prop flow.
#include "lobby/Panel/BtnPanel.h"

#include "core/Events.h"
#include "core/UserModel.h"
#include "core/ZefGL.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/SetPanel.h"

namespace Hall::Scripts {

using Core::ViewExtension;
using Core::ZefGL;

void BtnPanel::OnInit() {
  BasePanel::OnInit();
  ViewExtension::BindEvent(btnProp.get(), [this] { OnBtnPropClick(); });
  ViewExtension::BindEvent(btnRestart.get(), [this] { OnBtnRestartClick(); });
  ViewExtension::BindEvent(btnReturn.get(), [this] { OnBtnReturnClick(); });
  ViewExtension::BindEvent(btnSet.get(), [this] { OnBtnSetClick(); });
}

void BtnPanel::OnOpen() { BasePanel::OnOpen(); }

void BtnPanel::OnClose() {
  BtnInteractableOpen();
  BasePanel::OnClose();
}

void BtnPanel::SetAllInteractable(bool on) {
  for (auto* b : {btnProp.get(), btnRestart.get(), btnReturn.get(), btnSet.get()})
    if (b) b->SetInteractable(on);
  RefreshPropBadge();
}

void BtnPanel::BtnInteractableOpen() { SetAllInteractable(true); }
void BtnPanel::BtnInteractableClose() { SetAllInteractable(false); }

void BtnPanel::OnBtnSetClick() {
  if (auto* ui = Mgr::UIMgr::Ins; ui && ui->setPanel) ui->setPanel->OnOpen();
}

void BtnPanel::OnBtnRestartClick() { ZefGL::Sys().Notify(Core::EGameLife::OnGameRestart); }

void BtnPanel::OnBtnReturnClick() {
  // Hidden without the close step: the buttons keep their interactive state.
  gameObject()->SetActive(false);
  ZefGL::Sys().Notify(Core::EGameLife::OnGameExit, Core::Payload::Of(true));
}

void BtnPanel::SetPropAvailable(bool on, const std::string& reasonTip) {
  propAvailable_ = on;
  propUnavailableTip_ = on ? std::string() : reasonTip;
  if (auto* b = btnProp.get())
    if (auto* face = b->gameObject()->GetComponent<engine::Image>()) {
      const engine::SpritePtr& s = on ? propOnSprite : propOffSprite;
      if (s) face->SetSprite(s);
    }
  RefreshPropBadge();
}

void BtnPanel::RefreshPropBadge() {
  // The count's badge is not the button's own picture, so the disabled tint misses it: it fades
  // with the button whenever the button is greyed or not interactive.
  auto* badge = propBadge.get();
  if (!badge) return;
  const bool lit = propAvailable_ && btnProp && btnProp->interactable();
  engine::Color c = badge->color();
  c.a = lit ? 1.f : 0.45f;
  badge->SetColor(c);
}

void BtnPanel::OnBtnPropClick() {
  engine::Ref<BtnPanel> self(this);
  Core::UsePropReply reply = [self](bool isCanUseProp) {
    auto* bar = self.get();
    if (!bar) return;
    if (isCanUseProp) bar->OnSuccessUseProp();
    // A greyed button's tap says why it cannot help; nothing is counted or sent.
    else if (!bar->propAvailable_ && !bar->propUnavailableTip_.empty())
      if (auto* ui = Mgr::UIMgr::Ins) ui->TipsPanelOpen(bar->propUnavailableTip_);
  };
  ZefGL::Sys().Notify(Core::EGameLife::OnUseProp, Core::Payload::Of(reply));
}

void BtnPanel::OnSuccessUseProp() {
  // One hint per level: the next level entry shows the button again.
  if (auto* b = btnProp.get()) b->gameObject()->SetActive(false);
  Core::SceneParamReply reply = [](int levelIndex, std::string sceneName) {
    auto* user = Core::UserModel::Ins;
    if (!user) return;
    user->SetUsedPropCount(Core::UserModel::Raised(user->UsedPropCount()));
    ZefGL::AdsMgr().SetTrackEvent("useprop", {{"game", sceneName}, {"index", levelIndex}});
    ZefGL::AdsMgr().SetThinkUser({{"user_useprop", user->UsedPropCount()}});
  };
  ZefGL::UI().Notify(Core::EBtnPanel::GetActivitySceneParam, Core::Payload::Of(reply));
}

}  // namespace Hall::Scripts
