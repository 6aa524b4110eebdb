/*
 * Moves the guide along by events: a tap raises the step counter and sends OnOneStepStart, and
 * this panel's own handler of that event swaps the views. Step 4 also starts bout 1.
 */
#include "games/memory/GuidePanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "games/memory/GameMgr.h"

namespace FanPaiGame::Scripts {

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
}

void GuidePanel::OnOpen() {
  BasePanel::OnOpen();
  // OnDisable drops the bus registrations but not the click binding, so the binding is made once
  // while the registrations are made again after a hide.
  if (!bound_) {
    bound_ = true;
    Core::ViewExtension::BindEvent(gameObject(), [this] { OnBodyClick(); }, false);
  }
  if (!subs_.empty()) return;
  subs_.On(Core::Bus::Sys, Core::EGuide::OnOneStepStart, this, &GuidePanel::OnOneStepStart);
  subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &GuidePanel::GuideFinished);
}

void GuidePanel::OnOneStepStart(const Core::Payload& obj) {
  const int step = obj.Get<0, int>();
  curStepCount = step;
  if (step >= static_cast<int>(allGuideView.size())) return;
  // From the answering step on, taps go through to the cards.
  if (step == 5)
    if (auto* catcher = emptyRaycast.get()) catcher->SetRaycastTarget(false);
  if (step != 0) {
    if (auto* g = allGuideView[static_cast<size_t>(step - 1)].get()) g->SetActive(false);
    if (step == 4)
      if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnBoutStart.Invoke(1);
  }
  if (auto* g = allGuideView[static_cast<size_t>(step)].get()) g->SetActive(true);
}

void GuidePanel::OnBodyClick() {
  // The tap at step 3 sends step 4; from then on taps send nothing, so they cannot skip the
  // memorising phase.
  if (curStepCount > 3) return;
  ++curStepCount;
  Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(curStepCount));
}

void GuidePanel::GuideFinished(const Core::Payload&) { OnClose(); }

void GuidePanel::OnDisable() { subs_.Clear(); }

}  // namespace FanPaiGame::Scripts
