// Asks before the desktop game quits (Esc in the lobby): leave, or stay and play on.
#pragma once
#include "core/BasePanel.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"

namespace Hall::Scripts {

class QuitPanel : public Core::BasePanel {
 public:
  static QuitPanel* Ins;
  engine::Ref<engine::Button> btnQuit;
  engine::Ref<engine::Button> btnStay;
  // Set once the player chose to leave; the program's loop reads it and ends.
  bool quitRequested() const { return quitRequested_; }

  void OnInit() override;
  std::string TypeName() const override { return "QuitPanel"; }

 protected:
  void OnDestroy() override;

 private:
  bool quitRequested_ = false;
};

}  // namespace Hall::Scripts
