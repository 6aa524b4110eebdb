// A sound clip loaded from a WAV file: its bytes, format and length, plus what a sound backend decoded from it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/wav_info.h"

namespace engine::audio {

class AudioClip {
 public:
  // Empty with a logged error when the file is missing or not a WAVE file.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  static std::shared_ptr<AudioClip> FromWavBytes(std::vector<uint8_t> bytes, std::string name);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds, from the header: the same with or without a sound device.
  double length() const { return info_.seconds(); }
  const WavInfo& info() const { return info_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // A backend's decoded form of the samples, tagged with the backend generation that made it.
  using Release = void (*)(void*);
  void* decoded(uint64_t generation) const { return generation == decodedGeneration_ ? decoded_ : nullptr; }
  void SetDecoded(void* data, Release release, uint64_t generation) const;

 private:
  AudioClip(std::vector<uint8_t> bytes, std::string name, WavInfo info);
  std::vector<uint8_t> bytes_;
  std::string name_;
  WavInfo info_;
  mutable void* decoded_ = nullptr;
  mutable Release release_ = nullptr;
  mutable uint64_t decodedGeneration_ = 0;
};

}  // namespace engine::audio
