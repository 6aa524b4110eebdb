// Plays the game like a careful player: enters the levels of every game that has an autoplayer
// (GameDesc::autoPlay) from the lobby, wins them through that game's taps, returns, opens stages
// when it can.
#pragma once
#include <functional>
#include <string>

#include "app/game_app.h"
#include "core/PlayHand.h"

namespace tools {

class AutoPlayer {
 public:
  explicit AutoPlayer(app::GameApp& game) : game_(game), hand_(game.world(), game.ui()) {}

  // Plays until `levels` wins (or nothing is left to play). onWin runs once a win is in the store,
  // with the stage id; `lastScene` names the game won.
  int Play(int levels, const std::function<void(int stage)>& onWin = nullptr);

  // Steps frames until the lobby's touch mask is down (or the time runs out); false on time-out.
  bool WaitIdle(double seconds);
  void Tap(engine::GameObject* go);
  bool MaskUp() const;
  void PassLobbyGuide();
  // Taps the first card not yet won, of a game with an autoplayer, that is in view; true once its
  // level is loaded.
  bool EnterNextLevel(int* stage);
  void Wait(double s);
  // Called after every move of a level, with its number from 0 (screenshots, probes).
  std::function<void(int move)> onMove;
  // Called once a level is loaded and play begins, and once the lobby is back after a win.
  std::function<void(int stage)> onEnter;
  std::function<void()> onLobby;
  // When set, only the levels of this game are played ("Labyrinth").
  std::string onlyScene;
  // The game of the level entered last ("ShiGuan", "FanPai", ...) and that game's level number.
  std::string lastScene;
  int lastLevel = 0;

 private:
  bool WinLevel();
  bool TryUnlock();

  app::GameApp& game_;
  Core::PlayHand hand_;
};

}  // namespace tools
