// The lobby's interface manager: owns the lobby panels that also serve inside every level.
#pragma once
#include <string>

#include "engine/component.h"

namespace Hall::Scripts {
class HallPanel;
class GuidePanel;
class WinPanel;
class FailPanel;
class TipsPanel;
class BtnPanel;
class SetPanel;
class RayMaskPanel;
}  // namespace Hall::Scripts

namespace Hall::Scripts::Mgr {

class UIMgr : public engine::Component {
 public:
  static UIMgr* Ins;

  HallPanel* hallPanel = nullptr;
  TipsPanel* tipspanel = nullptr;
  WinPanel* winPanel = nullptr;
  FailPanel* failPanel = nullptr;
  GuidePanel* guidePanel = nullptr;
  BtnPanel* btnPanel = nullptr;
  SetPanel* setPanel = nullptr;
  RayMaskPanel* rayMaskPanel = nullptr;

  void OnInit();
  void TipsPanelOpen(const std::string& TipsText);
  void BtnPanelOpen();
  // Closes the lobby panel only; other panels are left as they are.
  void CloseAllPanel();
  // Opens the lobby panel (after returning to the lobby), which rebuilds the lobby view.
  void OpenHallPanel();
  std::string TypeName() const override { return "UIMgr"; }

 protected:
  void OnDestroy() override;
};

}  // namespace Hall::Scripts::Mgr
