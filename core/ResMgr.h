// Loads shipped assets by resource path, at once or in a background routine.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/scheduler.h"
#include "engine/ui/sprite.h"

namespace Core {

// A text asset (the built-in tables).
struct TextAsset {
  std::string text;
};
// Materials and templates are small data files.
struct Material {
  std::string name;
  nlohmann::json data;
};
struct Prefab {
  std::string name;
  nlohmann::json data;
};

// A missing asset is a programming error: its message ends with the path as the caller wrote it.
class ResourceError : public std::runtime_error {
 public:
  explicit ResourceError(const std::string& path) : std::runtime_error("资源路径错误,Path=" + path) {}
};

class ResMgr {
 public:
  // Asset kinds: engine::Sprite, engine::audio::AudioClip, TextAsset, Material, Prefab.
  template <class T>
  std::shared_ptr<T> Load(const std::string& resPath) {
    auto a = Find<T>(resPath);
    if (!a) throw ResourceError(resPath);
    return a;
  }

  // Loads on ZefGL.MainBehaviour over a later frame; cb receives the asset. A missing asset ends
  // the routine with the error in the log and cb is never called.
  template <class T>
  engine::TaskId LoadAsync(const std::string& resName, std::function<void(std::shared_ptr<T>)> cb);

  // Whether the path names an asset of the kind, without loading it.
  template <class T>
  bool Has(const std::string& resPath) const;

 private:
  template <class T>
  std::shared_ptr<T> Find(const std::string& resPath) const;
  template <class T>
  static engine::Routine LoadAsync_(std::string resPath, std::function<void(std::shared_ptr<T>)> cb);
  static engine::TaskId StartOnHost(engine::Routine r);
};

template <>
std::shared_ptr<engine::Sprite> ResMgr::Find<engine::Sprite>(const std::string&) const;
template <>
std::shared_ptr<engine::audio::AudioClip> ResMgr::Find<engine::audio::AudioClip>(const std::string&) const;
template <>
std::shared_ptr<TextAsset> ResMgr::Find<TextAsset>(const std::string&) const;
template <>
std::shared_ptr<Material> ResMgr::Find<Material>(const std::string&) const;
template <>
std::shared_ptr<Prefab> ResMgr::Find<Prefab>(const std::string&) const;

template <class T>
bool ResMgr::Has(const std::string& resPath) const {
  return Find<T>(resPath) != nullptr;
}

template <class T>
engine::Routine ResMgr::LoadAsync_(std::string resPath, std::function<void(std::shared_ptr<T>)> cb) {
  co_await engine::NextFrame();
  std::shared_ptr<T> asset = ResMgr().Load<T>(resPath);  // throws: logged, cb not called
  if (cb) cb(asset);
}

template <class T>
engine::TaskId ResMgr::LoadAsync(const std::string& resName, std::function<void(std::shared_ptr<T>)> cb) {
  return StartOnHost(LoadAsync_<T>(resName, std::move(cb)));
}

}  // namespace Core
