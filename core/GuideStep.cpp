/*
 * Runs the tap side of a guide. A GuideStep listens on the Sys bus, raises its graphics while one
 * of its steps is current, and on a tap presses its button and announces the next step, at once or
 * through deferNextStep. GuidePostEvent receives the click and hands it to the steps under the
 * same point. OnInit must run first, or a step hears no events and stays inactive.
 */
#include "core/GuideStep.h"

#include <algorithm>

#include "core/Events.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace Core {

void GuideStep::OnInit() {
  // The "top" materials of the images and texts are the graphics' draw-on-top flag here.
  inited_ = true;
  subs_.On(Bus::Sys, EGuide::OnOneStepStart, this, &GuideStep::OnOneStepStart);
  subs_.On(Bus::Sys, EGuide::GuideFinished, this, &GuideStep::GuideFinished);
}

bool GuideStep::Has(int step) const {
  return std::find(CurStepCount.begin(), CurStepCount.end(), step) != CurStepCount.end();
}

void GuideStep::SetTop(bool top) {
  for (auto* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) g->SetDrawOnTop(top);
}

void GuideStep::OnOneStepStart(const Payload& obj) {
  int step = obj.Get<0, int>();
  // With steps {2, 3}, events 2 and 3 raise the element, 4 lowers it, and other numbers change
  // nothing.
  if (Has(step)) {
    SetTop(true);
    curGuideProgress_ = step;
    isActivity_ = true;
  } else if (Has(step - 1)) {
    SetTop(false);
    isActivity_ = false;
  }
}

void GuideStep::GuideFinished(const Payload&) {
  SetTop(false);
  isActivity_ = false;
  subs_.Off(Bus::Sys, EGuide::OnOneStepStart);
}

void GuideStep::OnClick(engine::PointerEventData&) {
  auto* btn = eventAccepter.get();
  if (!btn || !isActivity_ || nextPending_) return;
  btn->Press();
  curGuideProgress_ += 1;
  if (!deferNextStep) {
    ZefGL::Sys().Notify(EGuide::OnOneStepStart, Payload::Of(curGuideProgress_));
    return;
  }
  nextPending_ = true;
  engine::Ref<GuideStep> self(this);
  const int next = curGuideProgress_;
  // The callback may run long after the tap: the weak handle covers a destroyed step, next keeps
  // this tap's number, and the pending flag makes a second call do nothing.
  deferNextStep([self, next] {
    GuideStep* step = self.get();
    if (!step || !step->nextPending_) return;
    step->nextPending_ = false;
    ZefGL::Sys().Notify(EGuide::OnOneStepStart, Payload::Of(next));
  });
}

void GuideStep::OnDestroy() {
  if (!inited_) return;
  inited_ = false;
  subs_.Clear();
  SetTop(false);
}

void GuidePostEvent::OnPointerClick(engine::PointerEventData& eventData) { PassEvent(eventData, "pointerClickHandler"); }

void GuidePostEvent::PassEvent(engine::PointerEventData& data, const std::string&) {
  auto hits = engine::UISystem::Current().RaycastAll(data.position);
  // Collected before any click, because a click may destroy elements; handles that died meanwhile
  // are skipped below.
  std::vector<engine::Ref<GuideStep>> steps;
  for (auto& h : hits) {
    if (h.gameObject == gameObject()) continue;
    if (auto* step = h.gameObject->GetComponent<GuideStep>()) steps.emplace_back(step);
  }
  for (auto& s : steps)
    if (auto* step = s.get()) {
      engine::Log::Info("点击到了引导对象");
      step->OnClick(data);
    }
}

}  // namespace Core
