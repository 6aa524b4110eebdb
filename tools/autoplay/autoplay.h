// Plays the game like a careful player: enters ball-sort levels from the lobby, wins them with the
// solver's moves through taps on the tubes, returns, opens stages when it can.
#pragma once
#include <functional>
#include <string>

#include "app/game_app.h"
#include "core/PlayHand.h"

namespace tools {

class AutoPlayer {
 public:
  explicit AutoPlayer(app::GameApp& game) : game_(game), hand_(game.world(), game.ui()) {}

  // Plays until `levels` ball-sort wins (or nothing is left to play). onWin runs once a win is in the
  // store, with the stage id.
  int Play(int levels, const std::function<void(int stage)>& onWin = nullptr);

  // Steps frames until the lobby's touch mask is down (or the time runs out); false on time-out.
  bool WaitIdle(double seconds);
  void Tap(engine::GameObject* go);
  bool MaskUp() const;
  void PassLobbyGuide();
  // Taps the first ball-sort card not yet won that is in view; true once its level is loaded.
  bool EnterNextLevel(int* stage);
  void Wait(double s);
  // Called after every move of a level, with its number from 0 (screenshots, probes).
  std::function<void(int move)> onMove;

 private:
  bool WinLevel();
  bool TryUnlock();

  app::GameApp& game_;
  Core::PlayHand hand_;
};

}  // namespace tools
