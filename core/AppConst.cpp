// The lookups of the display-name table and the local table folder.
#include "core/AppConst.h"

#include <stdexcept>

#include "core/GameDesc.h"
#include "engine/data_folder.h"

namespace Core {

const std::string& NameTable::at(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return entry.second;
  throw std::out_of_range("NameTable: no entry for \"" + key + "\"");
}

bool NameTable::contains(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return true;
  return false;
}

const NameTable& AppConst::GameCNName() {
  // Rebuilt only when the catalogue changed, so references taken from it stay valid meanwhile.
  static NameTable table{};
  static std::vector<NameTable::Entry> seen;
  std::vector<NameTable::Entry> now;
  for (const GameDesc& g : GameCatalog::All()) now.emplace_back(g.sceneName, g.cnName);
  if (now != seen) {
    seen = now;
    table = NameTable(std::move(now));
  }
  return table;
}

const std::string& AppConst::LocalConfigFilePath() {
  static const std::string path = engine::DataFolder::Path() + "GameConfig/";
  return path;
}

}  // namespace Core
