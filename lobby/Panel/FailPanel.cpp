// The fail panel: its buttons, the entrance animation and the fade helper.
#include "lobby/Panel/FailPanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Hall::Scripts {

using Core::ViewExtension;

void FailPanel::OnInit() {
  BasePanel::OnInit();
  ViewExtension::BindEvent(btnRestart.get(), [this] { OnBtnRestartClick(); });
  ViewExtension::BindEvent(btnReturnHall.get(), [this] { OnBtnReturnHallClick(); });
}

void FailPanel::BuildEntrance() {
  // Made once and kept (not killed at the end) so that PlayAnim can restart them, as an editor-made
  // animation component would.
  auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0);
  panelAnim_ = engine::DOTween::To([group] { return group->alpha(); }, [group](const float& a) { group->SetAlpha(a); },
                                   1.f, kFadeInDuration);
  panelAnim_->SetTarget(group);
  panelAnim_->SetAutoKill(false);
  if (gameObject()->childCount() > 0) {
    engine::GameObject* first = gameObject()->GetChild(0);
    first->transform().SetLocalScale({kPopFromScale, kPopFromScale, 1});
    childAnim_ = engine::DOScale(first, 1.f, kPopDuration);
    childAnim_->SetEase(engine::Ease::OutBack).SetAutoKill(false);
  }
}

void FailPanel::PlayAnim() {
  if (panelAnim_ && panelAnim_->IsActive()) {
    // Back to the values the animation started from, then playing again.
    panelAnim_->Restart();
    if (childAnim_) childAnim_->Restart();
    return;
  }
  BuildEntrance();
}

void FailPanel::FadeTo0() {
  for (auto& r : obj) {
    engine::GameObject* go = r.get();
    if (!go) continue;
    if (auto* t = go->GetComponent<engine::Text>()) {
      engine::Color c = t->color();
      c.a = 0;
      t->SetColor(c);
    }
    if (auto* img = go->GetComponent<engine::Image>()) img->SetColor({1, 1, 1, 0});
  }
}

void FailPanel::OnBtnRestartClick() {
  OnClose();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameRestart);
}

void FailPanel::OnBtnReturnHallClick() {
  OnClose();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameExit);
}

}  // namespace Hall::Scripts
