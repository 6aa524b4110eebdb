#include "core/BaseGameMgr.h"

#include <stdexcept>

#include "core/AudioMgr.h"
#include "core/SceneMgr.h"
#include "core/Util.h"
#include "core/AppConst.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/FailPanel.h"
#include "lobby/Panel/WinPanel.h"
#include "sdk/AdsMgr.h"

namespace Core {
namespace {
Hall::Scripts::BtnPanel* Bar() {
  auto* ui = Hall::Scripts::Mgr::UIMgr::Ins;
  return ui ? ui->btnPanel : nullptr;
}
void SetMask(bool on) { ZefGL::UI().Notify(EGlobal::SetActive_RayMaskPanel, Payload::Of(on)); }
}  // namespace

bool GameMgrBase::IsGuide() const {
  if (curSceneName_.empty()) throw std::logic_error("GameMgr未初始化");
  return engine::SettingsStore::Current().GetInt("NoobGuide_" + curSceneName_, -1) == -1 && curLevelIndex_ == 1;
}

void GameMgrBase::Registrations(bool add) {
  auto reg = [add](EventSys& bus, auto e, Handler h) {
    if (add) bus.RegHandler(e, std::move(h));
    else bus.UnRegHandler(e, h);
  };
  EventSys& sys = ZefGL::Sys();
  reg(sys, EGameLife::OnGameEnter, Handler::Of(this, &GameMgrBase::_OnGameEnter));
  reg(sys, EGameLife::OnGameStart, Handler::Of(this, &GameMgrBase::_OnGameStart));
  reg(sys, EGameLife::OnGamePause, Handler::Of(this, &GameMgrBase::_OnGamePause));
  reg(sys, EGameLife::OnGameResume, Handler::Of(this, &GameMgrBase::_OnGameResume));
  reg(sys, EGameLife::OnGameStop, Handler::Of(this, &GameMgrBase::_OnGameStop));
  reg(sys, EGameLife::OnGameSettlement, Handler::Of(this, &GameMgrBase::_OnGameSettlement));
  reg(sys, EGameLife::OnGameRestart, Handler::Of(this, &GameMgrBase::_OnGameRestart));
  reg(sys, EGameLife::OnGameExit, Handler::Of(this, &GameMgrBase::_OnGameExit));
  reg(sys, EGameLife::OnUseProp, Handler::Of(this, &GameMgrBase::_OnUseProp));
  reg(ZefGL::UI(), EBtnPanel::GetActivitySceneParam, Handler::Of(this, &GameMgrBase::GetActivitySceneParam));
  reg(sys, EGuide::GuideFinished, Handler::Of(this, &GameMgrBase::GuideFinished));
}

void GameMgrBase::OnInit(const Payload&) {
  if (registered_) return;
  registered_ = true;
  Registrations(true);
}

void GameMgrBase::OnDestroy() {
  if (registered_ && ZefGL::Created()) Registrations(false);
  registered_ = false;
  if (stopPending_ && ZefGL::Created()) {
    // The player left or restarted inside the half second: the panel never opens, but a win still
    // counts and the mask must not stay up over the lobby.
    stopPending_ = false;
    if (pendingResult_ == GameResult::Win)
      ZefGL::UI().Notify(EHall::UpdateStageGameCard, Payload::Of(curSceneName_, stageID_));
    SetMask(false);
  }
}

void GameMgrBase::_OnGameEnter(const Payload& obj) {
  const auto& [scene, level, stage] = obj.As<std::tuple<std::string, int, int>>();
  curSceneName_ = scene;
  curLevelIndex_ = level;
  stageID_ = stage;
  if (auto* bar = Bar()) {
    if (auto* t = bar->LevelText.get()) t->SetText("阶段" + Util::ToChinese(stageID_));
    if (auto* t = bar->GameNameText.get()) t->SetText(AppConst::GameCNName[curSceneName_]);
    if (auto* b = bar->btnProp.get()) b->gameObject()->SetActive(true);
    if (auto* t = bar->PropNumText.get())
      t->SetText("x" + std::to_string(Hall::Scripts::Model::GameModel::Ins->GetPropNum()));
  }
  ZefGL::AdsMgr().ShowBanner();
}

void GameMgrBase::_OnGameStart(const Payload&) {
  engine::Log::Info(curSceneName_ + "第" + std::to_string(curLevelIndex_) + "关开始");
  if (auto* bar = Bar()) {
    if (IsGuide()) bar->BtnInteractableClose();
    else bar->BtnInteractableOpen();
  }
}

void GameMgrBase::_OnGameStop(const Payload& tuple) {
  GameResult result = tuple.Get<0, GameResult>();
  if (stopped_) {
    engine::Log::Warning("关卡已结束,忽略重复的结束事件");
    return;
  }
  stopped_ = true;
  stopPending_ = true;
  pendingResult_ = result;
  SetMask(true);
  stopTimer_ = engine::World::Current().scheduler().After(this, kStopDelay, [this, result] {
    stopPending_ = false;
    if (auto* bar = Bar()) bar->OnClose();
    ZefGL::AdsMgr().HideBanner();
    EndPanelOpen(result);
  });
}

void GameMgrBase::EndPanelOpen(GameResult gameResult) {
  auto* ui = Hall::Scripts::Mgr::UIMgr::Ins;
  if (gameResult == GameResult::Fail) {
    ZefGL::AudioMgr().PlayEffectAudio("Failed", 1);
    if (ui && ui->failPanel) {
      ui->failPanel->OnOpen();
      ui->failPanel->PlayAnim();
    }
  } else {
    ZefGL::AudioMgr().PlayEffectAudio("Win", 1);
    if (ui && ui->winPanel) ui->winPanel->OnOpen();
    ZefGL::UI().Notify(EHall::UpdateStageGameCard, Payload::Of(curSceneName_, stageID_));
  }
  SetMask(false);
}

void GameMgrBase::_OnGameRestart(const Payload&) {
  std::string scene = curSceneName_;
  int level = curLevelIndex_, stage = stageID_;
  // A second restart tap during the switch is refused by the switcher and sends nothing.
  if (!SceneMgr::Ins || !SceneMgr::Ins->LoadSceneAsync(scene, [scene, level, stage] {
        ZefGL::Sys().Notify(EGameLife::OnGameEnter, Payload::Of(scene, level, stage));
      }))
    return;
  ZefGL::AdsMgr().SetTrackEvent("level_reset", {{"game", curSceneName_}, {"index", curLevelIndex_}});
}

void GameMgrBase::_OnGameExit(const Payload& obj) {
  if (!SceneMgr::Ins || !SceneMgr::Ins->LoadHall()) return;
  if (obj.HasValue() && obj.Get<0, bool>())
    ZefGL::AdsMgr().SetTrackEvent("level_back", {{"game", curSceneName_}, {"index", curLevelIndex_}});
}

void GameMgrBase::GuideFinished(const Payload&) {
  engine::SettingsStore::Current().SetInt("NoobGuide_" + curSceneName_, 1);
}

void GameMgrBase::GetActivitySceneParam(const Payload& obj) {
  const auto& reply = obj.Get<0, SceneParamReply>();
  if (reply) reply(curLevelIndex_, curSceneName_);
}

}  // namespace Core
