// AudioDevice: backend choice, clip loading and the per-frame clock.
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace engine::audio {

std::unique_ptr<AudioDevice> AudioDevice::Create(bool headless, int voices) {
  if (headless) return CreateSilent();
  auto mixer = MakeMixerBackend(voices);
  if (!mixer) return CreateSilent();
  return std::make_unique<AudioDevice>(std::move(mixer));
}

std::unique_ptr<AudioDevice> AudioDevice::CreateSilent() { return std::make_unique<AudioDevice>(MakeSilentBackend()); }

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // Guarantees a backend, so the other methods use backend_ without a null check.
  if (!backend_) backend_ = MakeSilentBackend();
}

// This body runs before backend_ is destroyed, and Detach makes each source forget its voice and
// device, so a later call on the source can't reach either.
AudioDevice::~AudioDevice() {
  // Sources may outlive the device; they keep their settings and go quiet.
  for (AudioSource* s : sources_) s->Detach();
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
  auto clip = AudioClip::Load(path);
  if (clip) backend_->Prepare(*clip);
  return clip;
}

void AudioDevice::Tick(double unscaledDeltaSeconds) {
  if (unscaledDeltaSeconds <= 0) return;
  // Advance may stop or restart a voice but leaves sources_ unchanged, so the loop's iterators
  // stay valid.
  for (AudioSource* s : sources_) s->Advance(unscaledDeltaSeconds);
}

// Takes the smallest remaining time: with 0.5 and 1.25 seconds left on two sources the answer is
// 0.5. Paused sources don't count, and the result is never negative.
double AudioDevice::SecondsToNextEnd() const {
  double due = std::numeric_limits<double>::infinity();
  for (const AudioSource* s : sources_)
    if (s->playing_ && !s->paused_ && s->clip_) due = std::min(due, std::max(0.0, s->clip_->length() - s->time_));
  return due;
}

void AudioDevice::SetSuspended(bool suspended) {
  // Only a real change reaches the voices, so repeated calls with the same value do nothing.
  if (suspended == suspended_) return;
  suspended_ = suspended;
  for (AudioSource* s : sources_) {
    if (s->voice_ < 0 || !s->playing_ || s->paused_) continue;  // a source the game paused stays paused
    if (suspended) backend_->Pause(s->voice_);
    else backend_->Resume(s->voice_);
  }
}

}  // namespace engine::audio
