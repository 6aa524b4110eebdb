/*
 * Runs the maze guide as a chain of events on the Sys bus. A tap raises the step and sends
 * OnOneStepStart, whose handler swaps the pictures; a step past the last picture sends
 * GuideFinished, which closes the panel. OnOpen has to subscribe before step 0 is sent, or the
 * first picture would not appear.
 */
#include "games/maze/GuidePanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/tween.h"
#include "core/Ports.h"

namespace Labyrinth::Scripts {

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  if (auto* f = imgFinger.get()) f->SetActive(false);
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
  Core::ViewExtension::BindEvent(gameObject(), [this] { OnBodyClick(); }, false);
}

void GuidePanel::OnOpen() {
  BasePanel::OnOpen();
  // Opening again while still subscribed must not add a second pair of handlers, which would
  // handle each step twice.
  if (!subs_.empty()) return;
  subs_.On(Core::Bus::Sys, Core::EGuide::OnOneStepStart, this, &GuidePanel::OnOneStepStart);
  subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &GuidePanel::GuideFinished);
}

void GuidePanel::OnOneStepStart(const Core::Payload& obj) {
  // The sender decides the step: GameMgr sends 0 to begin, and later taps count on from the value
  // stored here.
  curStepCount = obj.Get<0, int>();
  auto show = [&](size_t i, bool on) {
    if (i < allGuideView.size())
      if (auto* g = allGuideView[i].get()) g->SetActive(on);
  };
  switch (curStepCount) {
    case 0: show(0, true); break;
    case 1: show(0, false); show(1, true); break;
    case 2:
      show(1, false);
      show(2, true);
      if (auto* f = imgFinger.get()) {
        f->SetActive(true);
        // The finger swipes to the right over and over.
        engine::Vec3 p = f->transform().localPosition();
        engine::DOLocalMove(f, {p.x + 260, p.y, p.z}, 0.9f)->SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Restart);
      }
      break;
    case 3: show(2, false); show(3, true); break;
    // Step 4 lands here: after the opening step 0, the fourth tap sends it.
    default: Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished); break;
  }
}

void GuidePanel::OnBodyClick() {
  ++curStepCount;
  Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(curStepCount));
}

void GuidePanel::GuideFinished(const Core::Payload&) {
  // The finger's tween loops without end, so it has to be stopped explicitly.
  if (auto* f = imgFinger.get()) engine::DOTween::Kill(f);
  // The bar was made untouchable for the guide; the player must be able to leave afterwards.
  Core::Lobby::SetBarInteractable(true);
  OnClose();
}

void GuidePanel::OnDisable() { subs_.Clear(); }
void GuidePanel::OnDestroy() { subs_.Clear(); }

}  // namespace Labyrinth::Scripts
