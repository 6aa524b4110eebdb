// Resource paths and the files behind them in a built asset root, and the generator's manifest.
#include "asset_manifest.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Tools {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Paths come from tables and scenes: each segment must be a plain name so that no path can
// leave the asset root.
bool PlainSegments(const std::string& path) {
  if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string seg = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::set<std::string> LoadManifest(const std::string& root) {
  std::set<std::string> paths;
  std::ifstream in(root + "/manifest.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.insert(line);
  }
  return paths;
}

std::string ResourceFile(const std::string& root, const std::string& path) {
  if (!PlainSegments(path)) return {};
  const std::string folder = path.substr(0, path.find('/'));
  if (folder == path) return {};  // a bare folder name is not a resource
  std::string suffix;
  if (folder == "Sprite")
    suffix = ".png";
  else if (folder == "Audio")
    suffix = ".wav";
  else if (folder == "Material" || folder == "Prefabs")
    suffix = ".json";
  else if (folder == "GameConfig") {
    if (!EndsWith(path, ".json") || path.size() == std::string("GameConfig/.json").size()) return {};
  } else {
    return {};
  }
  return root + "/" + path + suffix;
}

bool ResourceExists(const std::string& root, const std::string& path) {
  const std::string file = ResourceFile(root, path);
  if (file.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace Tools
