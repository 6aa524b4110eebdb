/*
 * Turns the "main" object of the table into rows ordered by number, giving an empty map when that
 * object is absent and skipping keys that do not parse.
 */
#include "games/jigsaw/GameMgr.h"

#include "core/CommonConfigMgr.h"
#include "core/ConfigCheck.h"
#include "core/ZefGL.h"
#include "engine/log.h"

namespace PuzzleGame::Scripts::Mgr {

ConfigMgr& ConfigMgr::Ins() {
  static ConfigMgr mgr;
  return mgr;
}

std::map<int, Model::LevelParamData> ConfigMgr::GetConfig() {
  std::map<int, Model::LevelParamData> out;
  nlohmann::json table = Core::ZefGL::CommonConfigMgr().GetConfig(Model::kTableName);
  if (!table.contains("main") || !table["main"].is_object()) return out;
  for (auto it = table["main"].begin(); it != table["main"].end(); ++it) {
    auto key = Core::ParseRecordKey(it.key());
    if (!key) continue;
    // A row that fails to convert is logged and left out, so the other rows still load.
    try {
      out[*key] = it.value().get<Model::LevelParamData>();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("PuzzleGameConfig ") + it.key() + ": " + e.what());
    }
  }
  return out;
}

}  // namespace PuzzleGame::Scripts::Mgr
