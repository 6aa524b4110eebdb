#include "games/memory/GameMgr.h"

#include "core/CommonConfigMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/world.h"
#include "core/Ports.h"
#include "core/SceneMgr.h"

namespace FanPaiGame::Scripts::Mgr {

void GameMgr::OnInit(const Core::Payload& tuple) {
  BaseGameMgr::OnInit(tuple);
  if (subscribed_) return;
  subscribed_ = true;
  // The lists live as long as the scene, and so does the manager: plain captures are safe.
  OnBoutWin.Add([this] { _OnBoutWin(); });
  OnBoutStart.Add([this](int n) { _OnBoutStart(n); });
  OnAnswerStart.Add([this] { _OnAnswerStart(); });
  OnAnswerError.Add([this](Card* c) { _OnAnswerError(c); });
  allowErrorCount.Subscribe([this](const int& v) { OnAllowErrorCountChanged(v); });
}

void GameMgr::Start() {
  nlohmann::json table = Core::ZefGL::CommonConfigMgr().GetConfig(FanPaiGame::Script::Model::kTableName);
  const std::string key = std::to_string(CurLevelIndex());
  if (!table.contains("main") || !table["main"].contains(key)) {
    engine::Log::Error(std::string("配置表缺少关卡:") + FanPaiGame::Script::Model::kTableName + " " + key);
    // Checked tables cover every level the lobby offers; if one is missing anyway, go back as the
    // bar's return would instead of leaving the player over an empty board.
    Core::Lobby::CloseBar();
    Core::ZefGL::AdsMgr().HideBanner();
    if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
    return;
  }
  curLevelParam = table["main"][key].get<FanPaiGame::Script::Model::LevelParamData>();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Core::Payload::Of(curLevelParam));
}

void GameMgr::_OnGameStart(const Core::Payload& tuple) {
  BaseGameMgr::_OnGameStart(tuple);
  curLevelParam = tuple.Get<0, FanPaiGame::Script::Model::LevelParamData>();
  allowErrorCount.SetValue(curLevelParam.ErrorCount);
}

void GameMgr::_OnUseProp(const Core::Payload& obj) {
  BaseGameMgr::_OnUseProp(obj);
  const auto& reply = obj.Get<0, Core::UsePropReply>();
  if (reply) reply(isCanUseProp);
}

void GameMgr::DecideBout() {
  boutDecided_ = true;
  // Nothing of the bout is left to find: a hint now would spend the prop on cards already found or,
  // after the turn back, on the pictures of a bout that is over.
  isCanUseProp = false;
}

void GameMgr::_OnBoutStart(int n) {
  curBoutCount.SetValue(n);
  isCanUseProp = false;
  boutDecided_ = false;
  answering_ = false;
}

void GameMgr::_OnAnswerStart() {
  answering_ = true;
  // The cards are still turning face down for 0.3 s; the hint waits for them.
  engine::World::Current().scheduler().After(this, kPropDelay, [this] {
    if (!boutDecided_) isCanUseProp = true;
  });
}

void GameMgr::_OnAnswerError(Card*) { allowErrorCount.SetValue(allowErrorCount.Value() - 1); }

void GameMgr::OnAllowErrorCountChanged(int value) {
  if (value >= 0) return;
  DecideBout();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(Core::GameResult::Fail));
}

void GameMgr::_OnBoutWin() {
  answering_ = false;
  if (curBoutCount.Value() < BoutCount()) {
    OnPlayBoutWinEffects.Invoke();
    engine::World::Current().scheduler().After(this, kBoutPause, [this] {
      curBoutCount.SetValue(curBoutCount.Value() + 1);
      OnBoutStart.Invoke(curBoutCount.Value());
    });
    return;
  }
  if (IsGuide()) Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(Core::GameResult::Win));
}

}  // namespace FanPaiGame::Scripts::Mgr
