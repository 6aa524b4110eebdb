// A sound source: one clip at a time with volume and looping, played, paused and stopped on the engine clock.
#pragma once
#include <memory>

namespace engine::audio {

class AudioClip;
class AudioDevice;

class AudioSource {
 public:
  explicit AudioSource(AudioDevice& device);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Changing the clip (or removing it with null) stops the source.
  void setClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  bool HasClip() const { return clip_ != nullptr; }

  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  // From the start; a paused source continues where it paused instead. Nothing without a clip.
  void Play();
  void Pause();
  void UnPause();
  void Stop();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Play position in seconds.
  double time() const { return time_; }

 private:
  friend class AudioDevice;
  void Advance(double dt);
  void Detach();
  void StartVoice();
  void EndVoice();

  AudioDevice* device_;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  int voice_ = -1;
};

}  // namespace engine::audio
