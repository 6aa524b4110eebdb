// Sound in the scene: the process's audio device, ticked by the frame loop, and sound-source
// components that play clips on it.
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"

namespace engine {

class World;

class SoundSystem {
 public:
  // headless: the silent backend, which keeps the same timing without touching a sound card.
  SoundSystem(World& world, bool headless);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;
  static audio::AudioDevice& Device();
  // Sources hold the device so that it outlives every one of them.
  static std::shared_ptr<audio::AudioDevice> SharedDevice();
  static bool HasDevice();

 private:
  World& world_;
  std::shared_ptr<audio::AudioDevice> device_;
  int hook_ = 0, dueCheck_ = 0;
  SoundSystem* previous_ = nullptr;
};

// A sound source on an object: clip, volume, loop, play, pause, resume, stop.
class SoundSource : public Component {
 public:
  SoundSource();
  audio::AudioSource& source() { return *source_; }
  const audio::AudioSource& source() const { return *source_; }
  std::string TypeName() const override { return "AudioSource"; }

 private:
  std::shared_ptr<audio::AudioDevice> device_;
  std::unique_ptr<audio::AudioSource> source_;
};

}  // namespace engine
