// MD5 (RFC 1321) digest, incremental or of a whole buffer, with lower-case hexadecimal output.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  Md5();
  void Update(const void* data, std::size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // Finishes the digest; the object must not be updated afterwards.
  Digest Final();

  static std::string Hex(const Digest& digest);
  static std::string HexOf(std::string_view bytes);

 private:
  void Block(const uint8_t* block);

  uint32_t state_[4];
  uint64_t length_ = 0;  // bytes seen
  uint8_t buffer_[64];
  std::size_t buffered_ = 0;
};

}  // namespace Core
