#include "games/ball_sort/GuidePanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "core/Ports.h"

namespace ShiGuanGame::Scripts {

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
}

void GuidePanel::OnOpen() {
  BasePanel::OnOpen();
  if (!subs_.empty()) return;
  subs_.On(Core::Bus::Sys, Core::EGuide::OnOneStepStart, this, &GuidePanel::OnOneStepStart);
  subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &GuidePanel::GuideFinished);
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
  Core::Lobby::SetBarInteractable(true);
  OnClose();
}

void GuidePanel::Unregister() {
  subs_.Clear();
}

void GuidePanel::OnDisable() { Unregister(); }

}  // namespace ShiGuanGame::Scripts
