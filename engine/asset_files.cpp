// AssetFiles: resource path to file name mapping and the sprite sidecar.
#include "engine/asset_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "engine/log.h"

namespace engine {

namespace {
// A folder holds the game's assets when it has the pictures folder (checked, not trusted by name).
bool IsAssetRoot(const std::filesystem::path& dir) {
  // With the error_code overload, a missing or unreadable folder counts as "no" instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_directory(dir / "Sprite", ec);
}
}  // namespace

std::string AssetFiles::DefaultRoot() {
  // An explicit setting wins without the IsAssetRoot check; an empty value counts as unset.
  if (const char* env = std::getenv("MINDLOFT_ASSET_DIR"); env && *env) return std::string(env);
  // An installed game (or a copied install tree): <prefix>/bin/mindloft and <prefix>/share/mindloft/assets.
  std::error_code ec;
  // The link resolves to the running program wherever it was started from. If it can't be read,
  // this candidate is skipped.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The first parent_path drops the program name and the second its folder:
    // /opt/game/bin/mindloft gives /opt/game/share/mindloft/assets.
    const auto beside = exe.parent_path().parent_path() / "share" / "mindloft" / "assets";
    if (IsAssetRoot(beside)) return beside.string();
  }
  // A build tree: the folder the build generated the assets into.
  if (IsAssetRoot(MINDLOFT_DEFAULT_ASSET_DIR)) return std::string(MINDLOFT_DEFAULT_ASSET_DIR);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  // An entry that reaches the end of the list sets start to size + 1, which ends the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    // Empty and relative entries are passed over, so the result doesn't depend on the current
    // directory.
    if (!dir.empty() && dir.front() == '/' && IsAssetRoot(std::filesystem::path(dir) / "mindloft" / "assets"))
      return (std::filesystem::path(dir) / "mindloft" / "assets").string();
    start = end + 1;
  }
  // Nothing matched. The build folder is returned even though it has just failed the check, so a
  // result from here does not prove that assets exist.
  return std::string(MINDLOFT_DEFAULT_ASSET_DIR);
}

std::optional<AssetKind> AssetFiles::KindOf(std::string_view path) {
  // Only the text before the first slash counts, and case matters: "Audio/BGM" is a sound, while
  // "Audio" alone and "audio/BGM" have no kind.
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view folder = path.substr(0, slash);
  if (folder == "Sprite") return AssetKind::Sprite;
  if (folder == "Audio") return AssetKind::Audio;
  if (folder == "Material") return AssetKind::Material;
  if (folder == "Prefabs") return AssetKind::Prefab;
  if (folder == "GameConfig") return AssetKind::Text;
  return std::nullopt;
}

const char* AssetFiles::Extension(AssetKind kind) {
  switch (kind) {
    case AssetKind::Sprite: return ".png";
    case AssetKind::Audio: return ".wav";
    case AssetKind::Material:
    case AssetKind::Prefab: return ".json";
    // Text paths already carry their extension, so nothing is added.
    case AssetKind::Text: break;
  }
  return "";
}

bool AssetFiles::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // Using <= makes the loop also look at the empty segment after a trailing slash: for "a/" the
  // second pass starts at 2, equal to the size, finds an empty segment and rejects the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

// With root "/data", "Audio/BGM" as a sound becomes "/data/Audio/BGM.wav". Callers must test for
// the empty result, which means the path was refused.
std::string AssetFiles::FilePath(std::string_view path, AssetKind kind) const {
  if (!IsSafePath(path)) return {};
  std::string out = root_;
  if (!out.empty() && out.back() != '/') out += '/';
  out += path;
  out += Extension(kind);
  return out;
}

bool AssetFiles::Exists(std::string_view path, AssetKind kind) const {
  const std::string file = FilePath(path, kind);
  std::error_code ec;
  // A folder with the right name doesn't count as an asset; only a regular file does.
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

std::optional<std::array<float, 4>> AssetFiles::SpriteBorder(std::string_view path) const {
  // The Text kind adds no extension, so "Sprite/A" leads to Sprite/A.json, next to Sprite/A.png.
  std::string file = FilePath(path, AssetKind::Text);
  if (file.empty()) return std::nullopt;
  file += ".json";
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<nlohmann::json> read = ReadJson(text.str());
  if (!read) Log::Warning("AssetFiles: unreadable sprite sidecar " + file);
  // After a failed read this is a JSON null, which the object test below turns into "no border".
  const nlohmann::json j = read ? *read : nlohmann::json();
  if (!j.is_object() || !j.contains("border")) return std::nullopt;
  const auto& b = j["border"];
  if (!b.is_array() || b.size() != 4) {
    Log::Warning("AssetFiles: sprite border must be [l,b,r,t] in " + file);
    return std::nullopt;
  }
  std::array<float, 4> out{};
  for (size_t i = 0; i < 4; ++i) {
    // One bad entry discards the whole border: [4,4,-1,4] warns at the third number and returns
    // nothing, never a partly filled array.
    if (!b[i].is_number() || b[i].get<double>() < 0) {
      Log::Warning("AssetFiles: sprite border must be four non-negative numbers in " + file);
      return std::nullopt;
    }
    out[i] = b[i].get<float>();
  }
  return out;
}

}  // namespace engine
