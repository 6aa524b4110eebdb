// The lobby guide: a cover with one explanation view per step; each tap on it moves one step on.
#pragma once
#include <string>
#include <vector>

#include "core/Subscriptions.h"
#include "core/BasePanel.h"
#include "core/EventSys.h"

namespace Hall::Scripts {

class GuidePanel : public Core::BasePanel {
 public:
  // View i belongs to step i.
  std::vector<engine::Ref<engine::GameObject>> allGuideView;
  int curStepCount = 0;

  void OnInit() override;
  // The bubble of each of these steps' views points at `what`, the part of the card they talk about.
  void PointStepsAt(const std::vector<int>& steps, engine::GameObject* what);
  std::string TypeName() const override { return "GuidePanel"; }

 protected:
  void OnDestroy() override;

 private:
  void OnOneStepStart(const Core::Payload& obj);
  void GuideFinished(const Core::Payload& obj);
  void OnBodyClick();
  void ShowView(int index, bool on);
  void Unregister();
  Core::Subscriptions subs_;
};

}  // namespace Hall::Scripts
