// The lobby panel: the stage list and the settings button; it grows and scrolls the list when a
// stage opens.
#pragma once
#include <string>

#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "engine/ui/selectable.h"
#include "core/Subscriptions.h"

namespace Hall::Scripts {

class StageListAdapter;

class HallPanel : public Core::BasePanel {
 public:
  engine::Ref<StageListAdapter> stageListAdapter;
  engine::Ref<engine::Button> btnSet;

  // The scroll to the newly opened stage: its top edge at the middle of the view.
  static constexpr float kScrollDuration = 0.5f;
  static constexpr float kScrollViewportPoint = 0.5f;

  void OnInit() override;
  // Shows the panel and tells the cards the lobby is open (at start-up and at every return).
  void OnOpen() override;
  // (int id of the stage being opened).
  void OnOSAScrollStart(const Core::Payload& obj);
  std::string TypeName() const override { return "HallPanel"; }

 protected:
  void OnDestroy() override;

 private:
  void OnScrollDone(int stageID);
  Core::Subscriptions regs_;
};

}  // namespace Hall::Scripts
