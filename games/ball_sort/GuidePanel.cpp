#include "games/ball_sort/GuidePanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"

namespace ShiGuanGame::Scripts {

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
}

void GuidePanel::OnOpen() {
  BasePanel::OnOpen();
  if (registered_) return;
  registered_ = true;
  Core::ZefGL::Sys().RegHandler(Core::EGuide::OnOneStepStart, Core::Handler::Of(this, &GuidePanel::OnOneStepStart));
  Core::ZefGL::Sys().RegHandler(Core::EGuide::GuideFinished, Core::Handler::Of(this, &GuidePanel::GuideFinished));
}

void GuidePanel::OnOneStepStart(const Core::Payload& obj) {
  int n = obj.Get<0, int>();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
  if (n < static_cast<int>(allGuideView.size())) {
    if (auto* g = allGuideView[n].get()) g->SetActive(true);
  } else {
    Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  }
}

void GuidePanel::GuideFinished(const Core::Payload&) {
  if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins)
    if (ui->btnPanel) ui->btnPanel->BtnInteractableOpen();
  OnClose();
}

void GuidePanel::Unregister() {
  if (!registered_ || !Core::ZefGL::Created()) return;
  registered_ = false;
  Core::ZefGL::Sys().UnRegHandler(Core::EGuide::OnOneStepStart, Core::Handler::Of(this, &GuidePanel::OnOneStepStart));
  Core::ZefGL::Sys().UnRegHandler(Core::EGuide::GuideFinished, Core::Handler::Of(this, &GuidePanel::GuideFinished));
}

void GuidePanel::OnDisable() { Unregister(); }

}  // namespace ShiGuanGame::Scripts
