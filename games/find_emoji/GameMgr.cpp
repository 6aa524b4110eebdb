#include "games/find_emoji/GameMgr.h"

#include "core/Events.h"
#include "core/Ports.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/world.h"
#include "games/find_emoji/ConfigMgr.h"

namespace Emoji::Scripts::Mgr {

namespace {
void LeaveForTheHall() {
  Core::Lobby::CloseBar();
  Core::ZefGL::AdsMgr().HideBanner();
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
}
}  // namespace

void GameMgr::OnInit(const Core::Payload& tuple) {
  Core::BaseGameMgr<GameMgr>::OnInit(tuple);
  OnAnswerRight.Add([this](EmojiCard* card) { _OnAnswerRight(card); });
  OnAnswerError.Add([this](EmojiCard* card) { _OnAnswerError(card); });
}

void GameMgr::Start() {
  const auto table = ConfigMgr::Ins().GetConfig();
  const auto it = table.find(CurLevelIndex());
  if (it == table.end()) {
    // The checked table covers every level the lobby offers; if one is missing anyway, say so and
    // go back instead of leaving the player before an empty board.
    engine::Log::Error("配置表缺少关卡:" + std::string(Model::kTableName) + " " + std::to_string(CurLevelIndex()));
    LeaveForTheHall();
    return;
  }
  // A row the check refuses (no columns, as many targets as cards...) is never built: its card
  // size divides by the columns and its target pick could not finish.
  nlohmann::json single{{std::to_string(it->first), it->second}};
  if (const auto problems = Model::CheckTable(single); !problems.empty()) {
    engine::Log::Error("配置表参数错误:" + problems.front());
    LeaveForTheHall();
    return;
  }
  curLevelParam = it->second;
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Core::Payload::Of(curLevelParam));
}

void GameMgr::_OnGameStart(const Core::Payload& tuple) {
  Core::GameMgrBase::_OnGameStart(tuple);
  const auto& row = tuple.Get<0, Model::LevelParamData>();
  score_ = EmojiRules::Score(row.AllowErrorCount, row.TargetImageCount);
}

void GameMgr::_OnAnswerRight(EmojiCard*) {
  if (score_.AnswerRight() != EmojiRules::Outcome::Win) return;
  // The last target is found: no tap may count in the half second before the win is raised.
  Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(true));
  winMaskUp_ = true;
  StopAfterDelay(Core::GameResult::Win);
}

void GameMgr::_OnAnswerError(EmojiCard*) {
  if (score_.AnswerError() == EmojiRules::Outcome::Fail) StopAfterDelay(Core::GameResult::Fail);
}

void GameMgr::StopAfterDelay(Core::GameResult result) {
  engine::World::Current().scheduler().After(this, kStopDelay, [this, result] {
    winMaskUp_ = false;  // the stop keeps the blocker up from here and lowers it with its panel
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(result));
  });
}

void GameMgr::OnDestroy() {
  // Left within the half second: the stop never comes, so its blocker must go with the scene.
  if (winMaskUp_ && Core::ZefGL::Created())
    Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(false));
  Core::BaseGameMgr<GameMgr>::OnDestroy();
}

}  // namespace Emoji::Scripts::Mgr
