/*
 * Carries a level from entry to its result in answer to bus events. OnInit subscribes the
 * handlers, and the enter event must come before the others, as it stores the scene, level and
 * stage they use. A stop raises the mask and opens the result panel after a delay, while restart
 * and exit ask the scene switcher for another scene. OnDestroy unsubscribes and settles a stop
 * whose delay has not run out.
 */
#include "core/BaseGameMgr.h"

#include <stdexcept>

#include "core/AudioMgr.h"
#include "core/SceneMgr.h"
#include "core/Util.h"
#include "core/AppConst.h"
#include "core/Ports.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"

namespace Core {
namespace {
void SetMask(bool on) { ZefGL::UI().Notify(EGlobal::SetActive_RayMaskPanel, Payload::Of(on)); }
}  // namespace

bool GameMgrBase::IsGuide() const {
  if (curSceneName_.empty()) throw std::logic_error("GameMgr未初始化");
  // True on level 1 while nothing is stored for this scene, as a missing key reads -1.
  // GuideFinished stores 1 under the same key, which ends it.
  return engine::SettingsStore::Current().GetInt("NoobGuide_" + curSceneName_, -1) == -1 && curLevelIndex_ == 1;
}

void GameMgrBase::Registrations() {
  subs_.On(Bus::Sys, EGameLife::OnGameEnter, this, &GameMgrBase::_OnGameEnter);
  subs_.On(Bus::Sys, EGameLife::OnGameStart, this, &GameMgrBase::_OnGameStart);
  subs_.On(Bus::Sys, EGameLife::OnGamePause, this, &GameMgrBase::_OnGamePause);
  subs_.On(Bus::Sys, EGameLife::OnGameResume, this, &GameMgrBase::_OnGameResume);
  subs_.On(Bus::Sys, EGameLife::OnGameStop, this, &GameMgrBase::_OnGameStop);
  subs_.On(Bus::Sys, EGameLife::OnGameSettlement, this, &GameMgrBase::_OnGameSettlement);
  subs_.On(Bus::Sys, EGameLife::OnGameRestart, this, &GameMgrBase::_OnGameRestart);
  subs_.On(Bus::Sys, EGameLife::OnGameExit, this, &GameMgrBase::_OnGameExit);
  subs_.On(Bus::Sys, EGameLife::OnUseProp, this, &GameMgrBase::_OnUseProp);
  subs_.On(Bus::UI, EBtnPanel::GetActivitySceneParam, this, &GameMgrBase::GetActivitySceneParam);
  subs_.On(Bus::Sys, EGuide::GuideFinished, this, &GameMgrBase::GuideFinished);
}

void GameMgrBase::OnInit(const Payload&) {
  // A second call must not subscribe again, or each event would be handled twice.
  if (!subs_.empty()) return;
  Registrations();
}

void GameMgrBase::OnDestroy() {
  subs_.Clear();
  // stopPending_ is true only from _OnGameStop until its timer fires. The Created check keeps this
  // from calling on ZefGL when it does not exist.
  if (stopPending_ && ZefGL::Created()) {
    // The player left or restarted inside the half second: the panel never opens, but a win still
    // counts and the mask must not stay up over the lobby.
    stopPending_ = false;
    if (pendingResult_ == GameResult::Win) RecordWin();
    SetMask(false);
  }
}

void GameMgrBase::_OnGameEnter(const Payload& obj) {
  // The sender must pack exactly a string and two ints in this order, as _OnGameRestart does.
  const auto& [scene, level, stage] = obj.As<std::tuple<std::string, int, int>>();
  curSceneName_ = scene;
  curLevelIndex_ = level;
  stageID_ = stage;
  Lobby::ShowBarForLevel(curSceneName_, stageID_);
  ZefGL::AdsMgr().ShowBanner();
}

void GameMgrBase::_OnGameStart(const Payload&) {
  engine::Log::Info(curSceneName_ + "第" + std::to_string(curLevelIndex_) + "关开始");
  // The guide's level keeps the bar still until the guide lets go of it.
  if (Lobby::Port()) Lobby::SetBarInteractable(!IsGuide());
}

void GameMgrBase::_OnGameStop(const Payload& tuple) {
  GameResult result = tuple.Get<0, GameResult>();
  // The first result stands: a Fail that arrives after a Win is ignored. Nothing here sets
  // stopped_ back, so one manager handles one stop.
  if (stopped_) {
    engine::Log::Warning("关卡已结束,忽略重复的结束事件");
    return;
  }
  stopped_ = true;
  stopPending_ = true;
  // Kept for OnDestroy, which needs the result if the timer never fires.
  pendingResult_ = result;
  SetMask(true);
  stopTimer_ = engine::World::Current().scheduler().After(this, kStopDelay, [this, result] {
    // Cleared before the panel opens, so that OnDestroy does not record the same win again.
    stopPending_ = false;
    Lobby::CloseBar();
    ZefGL::AdsMgr().HideBanner();
    EndPanelOpen(result);
  });
}

void GameMgrBase::EndPanelOpen(GameResult gameResult) {
  // Any result other than Fail is shown and recorded as a win here.
  if (gameResult == GameResult::Fail) {
    ZefGL::AudioMgr().PlayEffectAudio("Failed", 1);
    Lobby::ShowResult(GameResult::Fail);
  } else {
    ZefGL::AudioMgr().PlayEffectAudio("Win", 1);
    Lobby::ShowResult(GameResult::Win);
    RecordWin();
  }
  // Takes down the mask that _OnGameStop put up.
  SetMask(false);
}

void GameMgrBase::RecordWin() {
  // The cards show the win; the hall model alone decides whether it is the first and records it.
  ZefGL::UI().Notify(EHall::UpdateStageGameCard, Payload::Of(curSceneName_, stageID_));
  Lobby::RecordWin(stageID_, curSceneName_);
}

void GameMgrBase::_OnGameRestart(const Payload&) {
  // Copied because the callback runs after the switch, when this manager may be gone. The enter
  // event it sends gives the same level to the manager then listening.
  std::string scene = curSceneName_;
  int level = curLevelIndex_, stage = stageID_;
  // A second restart tap during the switch is refused by the switcher and sends nothing.
  if (!SceneMgr::Ins || !SceneMgr::Ins->LoadSceneAsync(scene, [scene, level, stage] {
        ZefGL::Sys().Notify(EGameLife::OnGameEnter, Payload::Of(scene, level, stage));
      }))
    return;
  // Reached only when the switch was accepted, so refused taps are not tracked.
  ZefGL::AdsMgr().SetTrackEvent("level_reset", {{"game", curSceneName_}, {"index", curLevelIndex_}});
}

void GameMgrBase::_OnGameExit(const Payload& obj) {
  // When the hall cannot be loaded, the exit ends here and is not tracked.
  if (!SceneMgr::Ins || !SceneMgr::Ins->LoadHall()) return;
  // Tracking needs a payload whose first value is true; HasValue is tested first so that an empty
  // payload is not read.
  if (obj.HasValue() && obj.Get<0, bool>())
    ZefGL::AdsMgr().SetTrackEvent("level_back", {{"game", curSceneName_}, {"index", curLevelIndex_}});
}

void GameMgrBase::GuideFinished(const Payload&) {
  engine::SettingsStore::Current().SetInt("NoobGuide_" + curSceneName_, 1);
}

void GameMgrBase::GetActivitySceneParam(const Payload& obj) {
  // The answer goes back through the callback in the payload; an empty callback is skipped.
  const auto& reply = obj.Get<0, SceneParamReply>();
  if (reply) reply(curLevelIndex_, curSceneName_);
}

}  // namespace Core
