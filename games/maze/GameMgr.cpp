#include "games/maze/GameMgr.h"

#include "core/CommonConfigMgr.h"
#include "core/Ports.h"
#include "core/SceneMgr.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "games/maze/BattleArea.h"
#include "games/maze/GuidePanel.h"
#include "games/maze/LabyrinthScene.h"
#include "games/maze/LevelMap.h"
#include "games/maze/Model/LevelParamData.h"
#include "games/maze/UIMgr.h"

namespace Labyrinth::Scripts::Mgr {

void GameMgr::Start() {
  nlohmann::json table = Core::ZefGL::CommonConfigMgr().GetConfig(Model::kTableName);
  const std::string key = std::to_string(CurLevelIndex());
  if (!table.is_object() || !table.contains(key)) {
    // The checked table covers every level the lobby offers; if one is missing anyway, say so and
    // go back instead of leaving the player before an empty board.
    engine::Log::Error("配置表缺少关卡:" + std::string(Model::kTableName) + " " + key);
    Core::Lobby::CloseBar();
    Core::ZefGL::AdsMgr().HideBanner();
    if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
    return;
  }
  Model::LevelParamData row = table[key].get<Model::LevelParamData>();
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Core::Payload::Of(row));
}

void GameMgr::_OnGameStart(const Core::Payload& tuple) {
  Core::GameMgrBase::_OnGameStart(tuple);
  const std::string path = LevelTemplatePath(CurLevelIndex());
  auto prefab = Core::ZefGL::ResMgr().Load<Core::Prefab>(path);
  LevelMap map;
  try {
    map = LoadPlayableMap(prefab->data, path);
  } catch (const MapError& e) {
    // A broken map is never indexed or walked; the player can still leave through the bar.
    engine::Log::Error(std::string("迷宫地图错误,") + e.what());
    Core::Lobby::SetBarInteractable(true);
    return;
  }
  BattleArea* area = InstantiateBattleArea(map, battleRoot.get());
  battleArea = area;
  area->OnInit(tuple);
  if (IsGuide()) {
    if (auto* ui = UIMgr::Ins)
      if (auto* guide = ui->guidePanel.get()) guide->OnOpen();
    Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(0));
  }
}

}  // namespace Labyrinth::Scripts::Mgr
