// The base of every mini-game's manager: entry parameter, button bar, guide flag, restart, return,
// and the end of a level with the win or fail panel.
#pragma once
#include <string>
#include <tuple>

#include "core/Events.h"
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "core/ZefGL.h"
#include "engine/component.h"
#include "engine/scheduler.h"

namespace Core {

// The shared part of every game manager (not a template, so it is compiled once).
class GameMgrBase : public engine::Component {
 public:
  int CurLevelIndex() const { return curLevelIndex_; }
  const std::string& CurSceneName() const { return curSceneName_; }
  int StageID() const { return stageID_; }
  // True on level 1 while "NoobGuide_" + scene name is absent. Fails before the entry parameter.
  virtual bool IsGuide() const;

  virtual void OnInit(const Payload& tuple);
  std::string TypeName() const override { return "GameMgr"; }

  static constexpr double kStopDelay = 0.5;

 protected:
  void OnDestroy() override;
  virtual void _OnGameExit(const Payload& obj);
  virtual void _OnGameEnter(const Payload& obj);
  virtual void _OnGameStart(const Payload& tuple);
  virtual void _OnGamePause(const Payload&) {}
  virtual void _OnGameResume(const Payload&) {}
  virtual void _OnGameSettlement(const Payload&) {}
  virtual void _OnGameStop(const Payload& tuple);
  virtual void _OnUseProp(const Payload&) {}
  virtual void _OnGameRestart(const Payload& tuple);
  virtual void GuideFinished(const Payload& obj);

 private:
  void GetActivitySceneParam(const Payload& obj);
  void EndPanelOpen(GameResult gameResult);
  void RecordWin();
  void Registrations();

  int curLevelIndex_ = -1;
  std::string curSceneName_;
  int stageID_ = -1;
  Subscriptions subs_;
  bool stopped_ = false;       // one stop per play
  bool stopPending_ = false;   // between the stop and its panel
  GameResult pendingResult_ = GameResult::Fail;
  engine::TaskId stopTimer_ = 0;
};

// `T` is the concrete manager; OnInit publishes it as BaseGameMgr<T>::Ins.
template <class T>
class BaseGameMgr : public GameMgrBase {
 public:
  static inline T* Ins = nullptr;
  void OnInit(const Payload& tuple) override {
    GameMgrBase::OnInit(tuple);
    Ins = static_cast<T*>(this);
  }

 protected:
  void OnDestroy() override {
    GameMgrBase::OnDestroy();
    if (Ins == static_cast<T*>(this)) Ins = nullptr;
  }
};

}  // namespace Core
