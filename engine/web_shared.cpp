// The parts of the web seam that are the same natively and in the page.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/web.h"
#include "engine/web_target.h"

namespace engine {

bool PrepareDownloadTarget(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file path given";
    return false;
  }
  std::error_code ec;
  const std::filesystem::path target(path);
  // A bare file name has no parent path, so nothing is created and ec stays clear. A folder that
  // already exists sets no error either, which is why ec is tested and not the return value.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  return true;
}

// All three conditions must hold for the same interface; an empty list gives false.
bool Web::NetAvailable(const std::vector<NetInterface>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [](const NetInterface& i) { return i.up && !i.loopback && i.hasAddress; });
}

// Whatever passes here passes NetAvailable too.
bool Web::IsWifi(const std::vector<NetInterface>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [](const NetInterface& i) { return i.up && !i.loopback && i.hasAddress && i.ethernetLink; });
}

}  // namespace engine
