// Guide steps: an element drawn above the guide overlay during its steps, whose taps move the guide on,
// and the overlay component that forwards taps to every guide step under the finger.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/selectable.h"

namespace Core {

class GuideStep : public engine::Component {
 public:
  engine::Ref<engine::Button> eventAccepter;
  std::vector<int> CurStepCount;
  // What a tap on the element sets going may have to finish before the next step begins (a ball
  // still falling). When set, a tap hands it the start of the next step, to run once that is done;
  // taps in the meantime are not steps. Without it the next step starts at once.
  std::function<void(std::function<void()> startNext)> deferNextStep;

  void OnInit();
  void OnClick(engine::PointerEventData& postData);
  bool isActivity() const { return isActivity_; }
  int curGuideProgress() const { return curGuideProgress_; }
  std::string TypeName() const override { return "GuideStep"; }

 protected:
  void OnDestroy() override;

 private:
  void OnOneStepStart(const Payload& obj);
  void GuideFinished(const Payload& obj);
  void SetTop(bool top);
  bool Has(int step) const;

  bool isActivity_ = false;
  bool nextPending_ = false;
  int curGuideProgress_ = 0;
  bool inited_ = false;
  // Also on a step that never woke (added to a hidden element), its destructor removes them.
  Subscriptions subs_;
};

class GuidePostEvent : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void PassEvent(engine::PointerEventData& data, const std::string& function);
  std::string TypeName() const override { return "GuidePostEvent"; }
};

}  // namespace Core
