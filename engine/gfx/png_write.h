// A fast PNG writer for screenshots: rows straight from an ARGB8888 frame, the "up" filter and a
// fast deflate level, a full frame deflated in bands side by side. Screenshots are written often (tests, tours, figures); the default zlib level
// cost more than the whole frame that was drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {

// The PNG bytes (8-bit RGBA) of a w x h picture whose rows are native-endian ARGB8888 words,
// `pitch` words apart. level: zlib's 1 (fastest) to 9.
std::vector<uint8_t> EncodePngARGB(const uint32_t* argb, int w, int h, int pitch, int level = 1);
// Writes the same bytes to a file; false when the file cannot be written.
bool WritePngARGB(const std::string& path, const uint32_t* argb, int w, int h, int pitch, int level = 1);

}  // namespace engine::gfx
