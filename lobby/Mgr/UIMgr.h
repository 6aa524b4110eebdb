// The lobby's interface manager: owns the lobby panels that also serve inside every level.
#pragma once
#include <string>

#include "core/Ports.h"
#include "engine/component.h"
#include "engine/object.h"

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

// It is also the lobby the framework and the games see (Core::Lobby) while it is up.
class UIMgr : public engine::Component, public Core::LobbyPort {
 public:
  static UIMgr* Ins;

  // Weak handles: a panel destroyed on its own (the guide at its end) reads as absent.
  engine::Ref<HallPanel> hallPanel;
  engine::Ref<TipsPanel> tipspanel;
  engine::Ref<WinPanel> winPanel;
  engine::Ref<FailPanel> failPanel;
  engine::Ref<GuidePanel> guidePanel;
  engine::Ref<BtnPanel> btnPanel;
  engine::Ref<SetPanel> setPanel;
  engine::Ref<RayMaskPanel> rayMaskPanel;

  void OnInit();
  void TipsPanelOpen(const std::string& TipsText);
  void BtnPanelOpen();
  // Closes the lobby panel only; other panels are left as they are.
  void CloseAllPanel();
  // Opens the lobby panel (after returning to the lobby), which rebuilds the lobby view.
  void OpenHallPanel();
  // The desktop's Esc: closes the top panel, leaves a level as the bar's return button does, and in
  // the lobby asks before quitting. Does nothing while the touch mask is up.
  void OnBackKey();
  std::string TypeName() const override { return "UIMgr"; }

  ~UIMgr() override { Core::Lobby::Uninstall(this); }

  // Core::LobbyPort
  void OpenBar() override { BtnPanelOpen(); }
  void CloseBar() override;
  void SetBarInteractable(bool on) override;
  void SetPropAvailable(bool on, const std::string& reasonTip) override;
  void ShowBarForLevel(const std::string& sceneName, int stageID) override;
  void ShowResult(Core::GameResult result) override;
  void ShowTip(const std::string& text) override { TipsPanelOpen(text); }
  void RecordWin(int stageID, const std::string& sceneName) override;
  void OpenHall() override { OpenHallPanel(); }

 protected:
  void OnDestroy() override;
};

}  // namespace Hall::Scripts::Mgr
