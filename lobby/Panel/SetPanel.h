// The settings panel: music, sound effects and vibration switches for this run of the game.
#pragma once
#include <string>

#include "core/BasePanel.h"
#include "engine/ui/selectable.h"

namespace Hall::Scripts {

class SetPanel : public Core::BasePanel {
 public:
  engine::Ref<engine::Toggle> toggleEffect;
  engine::Ref<engine::Toggle> toggleBGM;
  engine::Ref<engine::Toggle> toggleVibrator;
  engine::Ref<engine::Button> btnClose;

  void OnInit() override;
  std::string TypeName() const override { return "SetPanel"; }

 private:
  void OnToggleEffect(bool on);
  void OnToggleBGM(bool on);
  void OnToggleVibrator(bool on);
  void OnBtnCloseClick();
};

}  // namespace Hall::Scripts
