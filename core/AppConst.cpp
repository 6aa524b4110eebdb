// The lookups of the display-name table and the local table folder.
#include "core/AppConst.h"

#include <stdexcept>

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

const std::string& AppConst::LocalConfigFilePath() {
  static const std::string path = engine::DataFolder::Path() + "GameConfig/";
  return path;
}

}  // namespace Core
