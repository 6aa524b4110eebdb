// The win panel: the celebration animation, the return button's entrance and the way back.
#include "lobby/Panel/WinPanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/tween.h"

namespace Hall::Scripts {

void WinPanel::OnInit() {
  BasePanel::OnInit();
  if (auto* b = ReturnHall.get()) returnHallRest_ = b->transform().localPosition();
  Core::ViewExtension::BindEvent(ReturnHall.get(), [this] { OnReturnHallClick(); });
  inited_ = true;
}

void WinPanel::OnEnable() {
  if (!inited_) return;  // the layout's own activation, before the lobby set the panel up
  engine::GameObject* btn = ReturnHall ? ReturnHall->gameObject() : nullptr;
  if (btn) {
    // A showing that follows an interrupted one starts from the rest position too.
    engine::DOTween::Kill(btn);
    btn->transform().SetLocalPosition(returnHallRest_);
    btn->SetActive(false);
  }
  auto* anim = winAnimation.get();
  if (!anim) {
    OnCelebrationDone();
    return;
  }
  anim->Reset();
  engine::Ref<WinPanel> self(this);
  // The entry's own completion fires once: the looping "animation2" after it must not run this again.
  anim->SetAnimation(0, "animation1", false)->Complete.Add([self] {
    if (auto* p = self.get()) p->OnCelebrationDone();
  });
}

void WinPanel::OnCelebrationDone() {
  if (auto* anim = winAnimation.get()) anim->SetAnimation(0, "animation2", true);
  engine::GameObject* btn = ReturnHall ? ReturnHall->gameObject() : nullptr;
  if (!btn) return;
  btn->SetActive(true);
  engine::DOLocalMove(btn, kReturnHallTarget, kReturnHallSlide);
}

void WinPanel::OnReturnHallClick() {
  OnClose();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameExit);
}

}  // namespace Hall::Scripts
