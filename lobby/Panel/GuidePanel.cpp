// The lobby guide panel: follows the guide's step events and ends the guide after its last view.
#include "lobby/Panel/GuidePanel.h"

#include "core/Events.h"
#include "core/GuideBubble.h"
#include "core/ZefGL.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Mgr/UIMgr.h"

namespace Hall::Scripts {

using Core::ZefGL;

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  for (int i = 0; i < static_cast<int>(allGuideView.size()); ++i) ShowView(i, false);
  auto* hall = Mgr::HallMgr::Ins;
  if (!hall || !hall->isGuide) return;
  if (subs_.empty()) {
    subs_.On(Core::Bus::Sys, Core::EGuide::OnOneStepStart, this, &GuidePanel::OnOneStepStart);
    subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &GuidePanel::GuideFinished);
  }
  // The guide's taps make no click sound.
  Core::ViewExtension::BindEvent(gameObject(), [this] { OnBodyClick(); }, false);
}

void GuidePanel::ShowView(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(allGuideView.size())) return;
  if (auto* v = allGuideView[index].get()) v->SetActive(on);
}

void GuidePanel::OnOneStepStart(const Core::Payload& obj) {
  int step = obj.Get<0, int>();
  curStepCount = step;
  if (step < static_cast<int>(allGuideView.size())) {
    if (step == 0) {
      OnOpen();
      ShowView(0, true);
    } else {
      ShowView(step - 1, false);
      ShowView(step, true);
    }
  } else {
    ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  }
}

void GuidePanel::OnBodyClick() {
  curStepCount += 1;
  ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(curStepCount));
}

void GuidePanel::GuideFinished(const Core::Payload&) {
  // Not unregistered here: removing an entry during this notification would make the bus skip the
  // handler behind it (a guide step's). The destroy hook removes both registrations.
  if (auto* ui = Mgr::UIMgr::Ins; ui && ui->guidePanel == this) ui->guidePanel = nullptr;
  engine::GameObject::Destroy(gameObject());
}

void GuidePanel::Unregister() {
  subs_.Clear();
}

void GuidePanel::OnDestroy() {
  if (auto* ui = Mgr::UIMgr::Ins; ui && ui->guidePanel == this) ui->guidePanel = nullptr;
  Unregister();
}

void GuidePanel::PointStepsAt(const std::vector<int>& steps, engine::GameObject* what) {
  for (int step : steps) {
    if (step < 0 || step >= static_cast<int>(allGuideView.size())) continue;
    if (auto* view = allGuideView[static_cast<size_t>(step)].get())
      if (auto* bubble = view->Find("bubble"))
        if (auto* b = bubble->GetComponent<Core::GuideBubble>()) b->PointAt(what);
  }
}

}  // namespace Hall::Scripts
