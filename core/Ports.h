// What the framework and the games need of the lobby and of the device SDK, as small interfaces the
// lobby and the SDK implement. A game reaches the button bar, the result panels, the tips and the
// way back to the hall only through `Lobby`, and advertising/analytics only through ZefGL::AdsMgr().
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/Events.h"

namespace Core {

// Implemented by the lobby's interface manager while it is up.
class LobbyPort {
 public:
  virtual ~LobbyPort() = default;
  virtual void OpenBar() = 0;
  virtual void CloseBar() = 0;
  virtual void SetBarInteractable(bool on) = 0;
  // The bar's texts for a level just entered: the stage, the game's name and the prop count.
  virtual void ShowBarForLevel(const std::string& sceneName, int stageID) = 0;
  // The win panel, or the fail panel with its animation.
  virtual void ShowResult(GameResult result) = 0;
  virtual void ShowTip(const std::string& text) = 0;
  // Whether the level's prop can still apply. While it cannot, the bar shows its button greyed, and
  // when a tap on it is answered with "cannot apply" it shows `reasonTip`. Every level entry makes
  // it available.
  virtual void SetPropAvailable(bool on, const std::string& reasonTip) {}
  // Records a level's win with the player's progress (the hall model decides whether it is the
  // game's first win in the stage). Called once per won level by the game manager; a stand-in
  // lobby of a test may leave it out.
  virtual void RecordWin(int stageID, const std::string& sceneName) {}
  // The lobby panel over the empty scene, after a return.
  virtual void OpenHall() = 0;
};

// The lobby as the framework sees it: every call does nothing while no lobby is up (tests of one game,
// the moments between scenes), as a missing panel would.
class Lobby {
 public:
  static void Install(LobbyPort* port);
  // Removes `port` if it is the installed one (a later lobby may have replaced it).
  static void Uninstall(LobbyPort* port);
  static LobbyPort* Port();

  static void OpenBar() { if (auto* p = Port()) p->OpenBar(); }
  static void CloseBar() { if (auto* p = Port()) p->CloseBar(); }
  static void SetBarInteractable(bool on) { if (auto* p = Port()) p->SetBarInteractable(on); }
  static void ShowBarForLevel(const std::string& scene, int stageID) {
    if (auto* p = Port()) p->ShowBarForLevel(scene, stageID);
  }
  static void ShowResult(GameResult result) { if (auto* p = Port()) p->ShowResult(result); }
  static void ShowTip(const std::string& text) { if (auto* p = Port()) p->ShowTip(text); }
  static void SetPropAvailable(bool on, const std::string& reasonTip) {
    if (auto* p = Port()) p->SetPropAvailable(on, reasonTip);
  }
  static void RecordWin(int stageID, const std::string& scene) {
    if (auto* p = Port()) p->RecordWin(stageID, scene);
  }
  static void OpenHall() { if (auto* p = Port()) p->OpenHall(); }
};

// Advertising, analytics and the device helpers of the SDK. The SDK layer installs its implementation (ZefGL::SetAdsFactory); without
// one every call is dropped.
class AdsPort {
 public:
  virtual ~AdsPort() = default;
  // Starts the SDKs (the lobby root's first frame).
  virtual void OnInit() {}
  // Properties travel as a JSON object (text -> string, number or boolean).
  virtual void SetTrackEvent(const std::string& eventToken, const nlohmann::json& dict) {}
  virtual void SetThinkUser(const nlohmann::json& dict) {}
  virtual void SetAdjustEvent(const std::string& eventToken) {}
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  // Places the SDK's bridge object in the first scene (it keeps itself alive across scene changes).
  virtual void EnsureBridge() {}
  // The device's vibration, for the given milliseconds.
  virtual void Vibrate(int millisecond) {}
};

}  // namespace Core
