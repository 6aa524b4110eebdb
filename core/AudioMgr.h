// Background music and pooled sound effects: at most ten effects sound at once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object.h"
#include "engine/game_object.h"
#include "engine/scheduler.h"
#include "engine/sound.h"

namespace Core {

enum class EAudioSuffix { mp3 = 0, wav = 1 };

// One source for music and a fixed set for effects. Between calls, an effect source is in either
// idlePool or workPool, not both.
class AudioMgr {
 public:
  // Null until OnInit sets it.
  static AudioMgr* Ins;
  // The number of effect sources OnInit creates, and so the limit on effects at one time.
  static constexpr int EffectSouceMaxCount = 10;
  using ClipPtr = std::shared_ptr<engine::audio::AudioClip>;

  void OnInit();

  float BGMVolume() const;
  void SetBGMVolume(float v);
  float EffectVolume() const { return effectVolume; }
  void SetEffectVolume(float v);

  void PlayBgAudio(const std::string& fullName, EAudioSuffix suffix, bool isLoop);
  void PlayBgAudio(const ClipPtr& audioClip, bool isLoop);
  void PauseBgAudio();
  void ResumeBgAudio();
  void StopBgAudio();

  // clipLengthCb gets the length in seconds before playback starts; endCallback runs once that
  // time has passed, unless StopAllEffect comes first.
  void PlayEffectAudio(const std::string& fullName, float volumeScale = 1, EAudioSuffix suffix = EAudioSuffix::mp3,
                       std::function<void(float)> clipLengthCb = nullptr, std::function<void()> endCallback = nullptr);
  void PlayEffectAudio(const ClipPtr& audioClip, float volumeScale = 1, std::function<void(float)> clipLengthCb = nullptr,
                       std::function<void()> endCallback = nullptr);
  void StopAllEffect();
  void StopAllAudio();

  // Inspection for tests and the settings panel.
  engine::SoundSource* bgSource() const { return bgSource_.get(); }
  size_t idleCount() const { return idlePool.size(); }
  size_t workCount() const { return workPool.size(); }
  // Refers to the live pool, which changes as effects start and end; copy it before doing either
  // inside a loop.
  const std::vector<engine::Ref<engine::SoundSource>>& playing() const { return workPool; }

 private:
  engine::Routine DelayCallback(std::function<void()> callback, double delay, engine::Ref<engine::SoundSource> source);

  // Refs can read empty once their object is gone, so they are checked before use.
  engine::Ref<engine::SoundSource> bgSource_;
  engine::Ref<engine::GameObject> audioObj;
  // Taken from the front and returned to the back, so the sources are used in turn.
  std::vector<engine::Ref<engine::SoundSource>> idlePool;
  std::vector<engine::Ref<engine::SoundSource>> workPool;
  std::vector<engine::TaskId> routines;
  std::vector<std::function<void()>> audioEffectCallback;
  float effectVolume = 1.0f;
};

}  // namespace Core
