// The asset store: loads pictures, sounds, texts and data files by resource path, once, and keeps them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/asset_files.h"
#include "engine/ui/sprite.h"

namespace engine {
namespace audio {
class AudioClip;
}

class Assets {
 public:
  // The process-wide store over AssetFiles::DefaultRoot() (or the root given to SetRoot).
  static Assets& Instance();
  void SetRoot(const std::string& root);
  const AssetFiles& files() const { return files_; }

  // Each returns nothing when the path names no asset of that kind.
  SpritePtr LoadSprite(const std::string& path);
  std::shared_ptr<audio::AudioClip> LoadClip(const std::string& path);
  std::optional<std::string> LoadText(const std::string& path);
  std::optional<nlohmann::json> LoadJson(const std::string& path, AssetKind kind);
  bool Exists(const std::string& path, AssetKind kind) const { return files_.Exists(path, kind); }

  // Called once per scene switch, after the new scene is built. Drops what nothing holds and nothing
  // asked for since the build before the previous switch: a level's pictures, asked for while it is
  // built, outlive the switch back to the lobby, so entering it again decodes nothing.
  void UnloadUnused();

 private:
  AssetFiles files_;
  std::map<std::string, SpritePtr> sprites_;
  std::map<std::string, uint64_t> lastAsked_;  // the unload generation a picture was last asked for in
  uint64_t generation_ = 0;
  std::map<std::string, std::shared_ptr<audio::AudioClip>> clips_;
};

}  // namespace engine
