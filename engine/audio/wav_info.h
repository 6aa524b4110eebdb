// Reading the format and length of a RIFF WAVE file from its header, without decoding the samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::audio {

struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;    // bytes per frame (all channels)
  uint32_t dataBytes = 0;  // sample bytes actually present in the file
  double seconds() const {
    return blockAlign > 0 && sampleRate > 0 ? static_cast<double>(dataBytes / blockAlign) / sampleRate : 0.0;
  }
};

// Empty for anything that is not a well-formed WAVE: a missing "fmt " or "data" chunk, zero rates, truncated
// chunks. A data chunk that claims more than the file holds counts only what is there.
std::optional<WavInfo> ParseWavHeader(const uint8_t* bytes, size_t size);
std::optional<WavInfo> ReadWavInfo(const std::string& path);

}  // namespace engine::audio
