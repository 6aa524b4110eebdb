#include "engine/gfx/png_write.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace engine::gfx {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// Length, type, data, CRC over type and data.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  Put32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  Put32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<uint8_t> EncodePngARGB(const uint32_t* argb, int w, int h, int pitch, int level) {
  if (!argb || w <= 0 || h <= 0) return {};
  // Filtered scanlines: a filter byte, then R G B A minus the pixel above ("up"), which costs one
  // subtraction and suits the soft vertical gradients of our screens.
  // Buffers left uninitialised: every filtered byte is written, and of the compressor's worst-case
  // room only what it fills is ever touched (zeroing both cost more than the filter itself).
  const size_t rowBytes = static_cast<size_t>(w) * 4 + 1;
  const size_t rawSize = rowBytes * h;
  std::unique_ptr<uint8_t[]> raw(new uint8_t[rawSize]);
  for (int y = 0; y < h; ++y) {
    uint8_t* o = &raw[rowBytes * y];
    const uint32_t* row = argb + static_cast<size_t>(y) * pitch;
    const uint32_t* above = y > 0 ? row - pitch : nullptr;
    *o++ = above ? 2 : 0;
    for (int x = 0; x < w; ++x, o += 4) {
      const uint32_t p = row[x];
      o[0] = static_cast<uint8_t>(p >> 16);
      o[1] = static_cast<uint8_t>(p >> 8);
      o[2] = static_cast<uint8_t>(p);
      o[3] = static_cast<uint8_t>(p >> 24);
      if (above) {
        const uint32_t q = above[x];
        o[0] = static_cast<uint8_t>(o[0] - static_cast<uint8_t>(q >> 16));
        o[1] = static_cast<uint8_t>(o[1] - static_cast<uint8_t>(q >> 8));
        o[2] = static_cast<uint8_t>(o[2] - static_cast<uint8_t>(q));
        o[3] = static_cast<uint8_t>(o[3] - static_cast<uint8_t>(q >> 24));
      }
    }
  }
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(level));
  if (!c) return {};
  const size_t bound = libdeflate_zlib_compress_bound(c.get(), rawSize);
  std::unique_ptr<uint8_t[]> z(new uint8_t[bound]);
  const size_t zsize = libdeflate_zlib_compress(c.get(), raw.get(), rawSize, z.get(), bound);
  if (zsize == 0) return {};
  raw.reset();

  std::vector<uint8_t> out;
  out.reserve(zsize + 64);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(w));
  Put32(ihdr, static_cast<uint32_t>(h));
  const uint8_t rest[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  ihdr.insert(ihdr.end(), rest, rest + 5);
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());
  Chunk(out, "IDAT", z.get(), zsize);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

bool WritePngARGB(const std::string& path, const uint32_t* argb, int w, int h, int pitch, int level) {
  const std::vector<uint8_t> bytes = EncodePngARGB(argb, w, h, pitch, level);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace engine::gfx
