// Where resource paths ("Sprite/Hall/Hall_Busy_Emoji", "Audio/BGM", ...) live as files under the asset root.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AssetKind { Sprite, Audio, Material, Prefab, Text };

// Files are <root>/<path><extension>: pictures .png (with an optional .json sidecar holding
// {"border":[l,b,r,t]} for 9-slicing), sounds .wav, materials and templates .json, text assets as named.
class AssetFiles {
 public:
  // MINDLOFT_ASSET_DIR from the environment; else share/mindloft/assets beside the program's own
  // folder (an installed or copied tree); the folder the build generated the assets into; then
  // mindloft/assets under each of $XDG_DATA_DIRS.
  static std::string DefaultRoot();

  AssetFiles() : AssetFiles(DefaultRoot()) {}
  explicit AssetFiles(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }

  // The kind a path's first folder implies ("Sprite/..." is a picture), if it is one of ours.
  static std::optional<AssetKind> KindOf(std::string_view path);
  static const char* Extension(AssetKind kind);

  // Empty for paths that could leave the root: absolute, "..", "." or empty segments, backslashes or NULs.
  // Resource paths come from downloaded tables, so they are checked before they touch the file system.
  std::string FilePath(std::string_view path, AssetKind kind) const;
  bool Exists(std::string_view path, AssetKind kind) const;
  // The 9-slice border of a picture (left, bottom, right, top in texture pixels) if its sidecar gives one.
  std::optional<std::array<float, 4>> SpriteBorder(std::string_view path) const;

  static bool IsSafePath(std::string_view path);

 private:
  std::string root_;
};

}  // namespace engine
