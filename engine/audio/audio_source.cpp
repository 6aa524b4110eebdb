// AudioSource: playback state and its mirror on the backend voice.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace engine::audio {

// The device keeps a bare pointer to this source, which the destructor removes again.
AudioSource::AudioSource(AudioDevice& device) : device_(&device) { device_->sources_.push_back(this); }

AudioSource::~AudioSource() {
  EndVoice();
  if (device_) std::erase(device_->sources_, this);
}

void AudioSource::Detach() {
  voice_ = -1;  // the backend is going away with its voices
  device_ = nullptr;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // The voice must end while clip_ still holds the old clip, because dropping the last reference
  // frees the decoded samples it plays from.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (device_ && voice_ >= 0) device_->backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip_) return;
  if (playing_ && paused_) {
    UnPause();
    return;
  }
  // Playing a source that is already running restarts it, so the old voice is given back first.
  EndVoice();
  // Set whether or not a voice can be started: without one the source still runs silently to its
  // clip's end.
  playing_ = true;
  paused_ = false;
  time_ = 0;
  StartVoice();
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (device_ && voice_ >= 0) device_->backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  // During suspension only the flag changes; SetSuspended(false) later resumes the voice because
  // paused_ is now false.
  if (device_ && voice_ >= 0 && !device_->suspended()) device_->backend().Resume(voice_);
}

void AudioSource::Stop() {
  EndVoice();
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::StartVoice() {
  if (device_ && clip_) voice_ = device_->backend().Start(*clip_, loop_, volume_);
  if (device_ && voice_ >= 0 && device_->suspended()) device_->backend().Pause(voice_);
}

void AudioSource::EndVoice() {
  if (device_ && voice_ >= 0) device_->backend().Stop(voice_);
  // The number may go to another source next, so this one must not keep it.
  voice_ = -1;
}

void AudioSource::Advance(double dt) {
  if (!playing_ || paused_ || !clip_) return;
  const double length = clip_->length();
  // For a 2-second clip at 1.9, a step of 0.3 gives 2.2: a one-shot stops, while a loop continues
  // at 0.2, keeping the overshoot.
  time_ += dt;
  if (time_ < length) return;
  if (!loop_) {
    Stop();
    return;
  }
  // The length test avoids fmod by zero, which would make time_ NaN.
  time_ = length > 0 ? std::fmod(time_, length) : 0;
  // Looping switched on while a one-shot voice was playing: that voice has ended, so start a looping one.
  if (device_ && voice_ >= 0 && !device_->backend().Active(voice_)) {
    EndVoice();
    StartVoice();
  }
}

}  // namespace engine::audio
