// The find-the-emoji table by level index.
#pragma once
#include <map>

#include "core/Singleton.h"
#include "games/find_emoji/Model/LevelParamData.h"

namespace Emoji::Scripts::Mgr {

class ConfigMgr : public Core::Singleton<ConfigMgr> {
 public:
  // The whole "EmojiGameConfig" table: level index -> row. Rows that do not read are left out.
  std::map<int, Model::LevelParamData> GetConfig();

 private:
  friend class Core::Singleton<ConfigMgr>;
  ConfigMgr() = default;
};

}  // namespace Emoji::Scripts::Mgr
