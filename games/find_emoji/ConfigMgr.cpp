/*
 * Turns the game's config table into rows ordered by numeric key, read afresh on each call; a
 * table that is not an object gives an empty map.
 */
#include "games/find_emoji/ConfigMgr.h"

#include "core/CommonConfigMgr.h"
#include "core/ConfigCheck.h"
#include "core/ZefGL.h"
#include "engine/log.h"

namespace Emoji::Scripts::Mgr {

std::map<int, Model::LevelParamData> ConfigMgr::GetConfig() {
  std::map<int, Model::LevelParamData> out;
  const nlohmann::json table = Core::ZefGL::CommonConfigMgr().GetConfig(Model::kTableName);
  if (!table.is_object()) return out;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const std::optional<int32_t> key = Core::ParseRecordKey(it.key());
    if (!key) continue;
    try {
      // The right side is evaluated first, so a row that throws adds no entry.
      out[*key] = it.value().get<Model::LevelParamData>();
    } catch (const nlohmann::json::exception& e) {
      engine::Log::Error(std::string("配置表参数错误:") + Model::kTableName + " " + it.key() + " " + e.what());
    }
  }
  return out;
}

}  // namespace Emoji::Scripts::Mgr
