#include "games/ball_sort/GameMgr.h"

#include "core/CommonConfigMgr.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "core/Ports.h"
#include "games/ball_sort/Model/LevelParamData.h"

namespace ShiGuanGame::Scripts {

void GameMgr::Start() {
  nlohmann::json table = Core::ZefGL::CommonConfigMgr().GetConfig("ShiGuanGameConfig");
  std::string key = std::to_string(CurLevelIndex());
  if (!table.contains("main") || !table["main"].contains(key)) {
    // Checked tables cover every level the lobby offers; if one is missing anyway, say so and go
    // back instead of leaving the player in an empty board.
    engine::Log::Error("配置表缺少关卡:ShiGuanGameConfig " + key);
    // Leaving as the bar's return would: the bar and the banner go first.
    Core::Lobby::CloseBar();
    Core::ZefGL::AdsMgr().HideBanner();
    if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
    return;
  }
  Model::LevelParamData row = table["main"][key].get<Model::LevelParamData>();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Core::Payload::Of(row));
}

}  // namespace ShiGuanGame::Scripts
