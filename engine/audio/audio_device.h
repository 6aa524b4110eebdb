// The sound device: a backend (SDL_mixer or silent) and the clock that drives every source's playback.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine::audio {

class AudioClip;
class AudioSource;

// Playback time follows the engine's frames, not the sound card: Tick advances every source, so a
// non-looping sound stops "playing" after exactly its clip length, with or without a device.
class AudioDevice {
 public:
  // Music plus ten effects, with room to spare.
  static constexpr int kDefaultVoices = 16;

  // headless: silent, and SDL audio is never touched (no wait on an absent device). Otherwise SDL_mixer,
  // falling back to silent with a warning when no device opens.
  static std::unique_ptr<AudioDevice> Create(bool headless, int voices = kDefaultVoices);
  static std::unique_ptr<AudioDevice> CreateSilent();

  explicit AudioDevice(std::unique_ptr<AudioBackend> backend);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool silent() const { return backend_->silent(); }
  AudioBackend& backend() { return *backend_; }

  // Loads a WAV clip and has the backend decode it now rather than at its first play.
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);

  // Called once per frame with the unscaled frame time.
  void Tick(double unscaledDeltaSeconds);
  // Seconds until a playing source reaches its clip's end (stops, or loops); infinity when none plays.
  double SecondsToNextEnd() const;

  // While suspended (the window lost focus) nothing is heard: playing voices are held and voices
  // started meanwhile begin held. The engine clock, and so every source's timing, goes on.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }

 private:
  friend class AudioSource;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  bool suspended_ = false;
};

}  // namespace engine::audio
