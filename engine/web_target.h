// What both download paths (native and in the page) check before they fetch a file to disk.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

// A download needs a file path whose folder exists; on failure `error` says why.
inline bool PrepareDownloadTarget(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file path given";
    return false;
  }
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace engine
