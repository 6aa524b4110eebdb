// AudioClip: loading and the decoded-data slot.
#include "engine/audio/audio_clip.h"

#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace engine::audio {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("AudioClip: cannot open " + path);
    return nullptr;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = FromWavBytes(std::move(bytes), path);
  if (!clip) Log::Error("AudioClip: not a WAVE file: " + path);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::vector<uint8_t> bytes, std::string name) {
  const auto info = ParseWavHeader(bytes.data(), bytes.size());
  if (!info) return nullptr;
  // The constructor is private, so make_shared could not reach it. The header was parsed above,
  // before the bytes are moved away.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(bytes), std::move(name), *info));
}

AudioClip::AudioClip(std::vector<uint8_t> bytes, std::string name, WavInfo info)
    : bytes_(std::move(bytes)), name_(std::move(name)), info_(info) {}

AudioClip::~AudioClip() {
  if (decoded_ && release_) release_(decoded_);
}

// Const because the decoded form is only a cache in mutable fields. The clip takes ownership of
// data and frees the previous form first, so data must not be the pointer it already holds.
void AudioClip::SetDecoded(void* data, Release release, uint64_t generation) const {
  if (decoded_ && release_) release_(decoded_);
  decoded_ = data;
  release_ = release;
  decodedGeneration_ = generation;
}

}  // namespace engine::audio
