// The in-level button bar: settings, restart, return to the lobby and the prop (hint) button.
#pragma once
#include <string>

#include "core/BasePanel.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Hall::Scripts {

class BtnPanel : public Core::BasePanel {
 public:
  engine::Ref<engine::Button> btnProp;
  engine::Ref<engine::Button> btnRestart;
  engine::Ref<engine::Button> btnReturn;
  engine::Ref<engine::Button> btnSet;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> GameNameText;
  engine::Ref<engine::Text> PropNumText;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void BtnInteractableOpen();
  void BtnInteractableClose();
  void OnBtnRestartClick();
  void OnBtnReturnClick();
  void OnBtnPropClick();
  std::string TypeName() const override { return "BtnPanel"; }

 private:
  void OnBtnSetClick();
  void OnSuccessUseProp();
  void SetAllInteractable(bool on);
};

}  // namespace Hall::Scripts
