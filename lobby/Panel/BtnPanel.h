// The in-level button bar: settings, restart, return to the lobby and the prop (hint) button.
#pragma once
#include <string>

#include "core/BasePanel.h"
#include "engine/ui/image.h"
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
  // The prop button's face while its hint can apply and while it cannot (greyed), and its badge.
  engine::SpritePtr propOnSprite, propOffSprite;
  engine::Ref<engine::Image> propBadge;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void BtnInteractableOpen();
  void BtnInteractableClose();
  void OnBtnRestartClick();
  void OnBtnReturnClick();
  void OnBtnPropClick();
  // Greys the prop button (or brings it back). A tap on a greyed button still asks the game; when
  // it answers that the hint cannot apply, the bar shows `reasonTip`. A level entry makes it
  // available again.
  void SetPropAvailable(bool on, const std::string& reasonTip = "");
  bool propAvailable() const { return propAvailable_; }
  std::string TypeName() const override { return "BtnPanel"; }

 private:
  void OnBtnSetClick();
  void OnSuccessUseProp();
  void SetAllInteractable(bool on);
  void RefreshPropBadge();
  bool propAvailable_ = true;
  std::string propUnavailableTip_;
};

}  // namespace Hall::Scripts
