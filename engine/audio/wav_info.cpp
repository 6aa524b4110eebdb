// WAVE header parsing: walk the RIFF chunks up to "data".
#include "engine/audio/wav_info.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine::audio {

namespace {

// Reads little-endian on any host. p[3] is cast before its shift because a byte of 128 or more,
// shifted by 24 as an int, would reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<WavInfo> ParseWavHeader(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  WavInfo info;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = bytes + pos;
    const uint32_t length = U32(chunk + 4);
    const size_t body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || body + 16 > size) return std::nullopt;
      info.channels = U16(bytes + body + 2);
      // A rate too large for an int turns negative here and is refused by the check below.
      info.sampleRate = static_cast<int>(U32(bytes + body + 4));
      info.blockAlign = U16(bytes + body + 12);
      info.bitsPerSample = U16(bytes + body + 14);
      if (info.channels <= 0 || info.sampleRate <= 0 || info.blockAlign <= 0) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      // The loop condition guarantees body <= size, so this subtraction cannot wrap.
      const size_t present = size - body;
      info.dataBytes = static_cast<uint32_t>(length < present ? length : present);
      return info;
    }
    // Chunks are padded to an even length.
    const size_t next = body + static_cast<size_t>(length) + (length & 1u);
    // Where size_t has 32 bits a huge length can wrap the sum; without this test the walk could go
    // backwards and loop forever.
    if (next <= pos) return std::nullopt;
    pos = next;
  }
  return std::nullopt;
}

std::optional<WavInfo> ReadWavInfo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read because the parser compares the claimed data length with the bytes
  // present. An empty file gives size 0 and is refused there.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseWavHeader(bytes.data(), bytes.size());
}

}  // namespace engine::audio
