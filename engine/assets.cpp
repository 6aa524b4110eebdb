/*
 * Loads assets by resource path and shares the loaded pictures and clips through two maps, while
 * texts and JSON are read from disk on each call. LoadSprite stamps every successful request with
 * the current generation, and UnloadUnused advances that generation and compares it with the
 * stamps. A picture is dropped once nobody else holds it and its stamp is old enough; a clip is
 * dropped as soon as nobody else holds it.
 */
#include "engine/assets.h"

#include <fstream>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "engine/json_read.h"
#include "engine/log.h"

namespace engine {

Assets& Assets::Instance() {
  static Assets assets;
  return assets;
}

void Assets::SetRoot(const std::string& root) {
  files_ = AssetFiles(root);
  // The maps are keyed by resource path alone, so entries from the previous root would otherwise
  // answer for the new one. Pictures and clips still held elsewhere stay alive.
  sprites_.clear();
  lastAsked_.clear();
  clips_.clear();
}

SpritePtr Assets::LoadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) {
    lastAsked_[path] = generation_;
    return it->second;
  }
  // Failures aren't remembered: a missing picture is looked up on disk again at the next request.
  if (!files_.Exists(path, AssetKind::Sprite)) return nullptr;
  std::shared_ptr<gfx::Texture> tex = gfx::Texture::LoadFile(files_.FilePath(path, AssetKind::Sprite));
  if (!tex) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->path = path;
  s->size = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  if (auto b = files_.SpriteBorder(path)) s->border = {(*b)[0], (*b)[1], (*b)[2], (*b)[3]};
  sprites_[path] = s;
  lastAsked_[path] = generation_;
  return s;
}

std::shared_ptr<audio::AudioClip> Assets::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (!files_.Exists(path, AssetKind::Audio)) return nullptr;
  std::shared_ptr<audio::AudioClip> clip = audio::AudioClip::Load(files_.FilePath(path, AssetKind::Audio));
  if (clip) clips_[path] = clip;
  return clip;
}

std::optional<std::string> Assets::LoadText(const std::string& path) {
  if (!files_.Exists(path, AssetKind::Text)) return std::nullopt;
  std::ifstream in(files_.FilePath(path, AssetKind::Text), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<nlohmann::json> Assets::LoadJson(const std::string& path, AssetKind kind) {
  if (!files_.Exists(path, kind)) return std::nullopt;
  std::ifstream in(files_.FilePath(path, kind), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  auto j = ReadJson(ss.str());
  // Only malformed content is logged; a path that names no file returns nothing silently.
  if (!j) Log::Error("asset is not valid JSON: " + path);
  return j;
}

void Assets::UnloadUnused() {
  // A picture last asked for in generation 5 is tested against 6, 7 and 8 on the next three calls:
  // 5 + 2 is below only 8, so the third call drops it. A use count of 1 means that only the map
  // holds it.
  ++generation_;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    // Asked for in generation g (the build just before switch g + 1): kept through switch g + 2.
    if (it->second.use_count() == 1 && lastAsked_[it->first] + 2 < generation_) {
      // The stamp goes first because its key is read through the iterator, which the next line
      // invalidates.
      lastAsked_.erase(it->first);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = clips_.begin(); it != clips_.end();)
    it = it->second.use_count() == 1 ? clips_.erase(it) : std::next(it);
}

}  // namespace engine
