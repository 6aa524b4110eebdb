#include "engine/gfx/png_write.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/parallel.h"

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
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

// Rows [y0, y1) as filtered scanlines: a filter byte, then R G B A minus the pixel above ("up"),
// which costs one subtraction and suits the soft vertical gradients of our screens.
void FilterRows(const uint32_t* argb, int w, int pitch, int y0, int y1, uint8_t* o) {
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * pitch;
    const uint32_t* above = y > 0 ? row - pitch : nullptr;
    *o++ = above ? 2 : 0;
    for (int x = 0; x < w; ++x, o += 4) {
      const uint32_t p = row[x];
      const uint32_t q = above ? above[x] : 0;
      o[0] = static_cast<uint8_t>((p >> 16) - (q >> 16));
      o[1] = static_cast<uint8_t>((p >> 8) - (q >> 8));
      o[2] = static_cast<uint8_t>(p - q);
      o[3] = static_cast<uint8_t>((p >> 24) - (q >> 24));
    }
  }
}

// One band of rows, filtered and deflated on its own. A band that is not the last ends on a sync
// flush (byte-aligned, stream left open), so the bands' outputs simply follow one another.
struct Band {
  int y0 = 0, y1 = 0;
  bool last = false;
  uLong adler = 1;
  size_t rawSize = 0;
  std::unique_ptr<uint8_t[]> out;
  size_t outSize = 0;
  bool ok = false;

  void Run(const uint32_t* argb, int w, int pitch, int level) {
    const size_t rowBytes = static_cast<size_t>(w) * 4 + 1;
    rawSize = rowBytes * (y1 - y0);
    // Filtered a few rows at a time into one small buffer, so a full frame never needs a second
    // frame's worth of memory. Left uninitialised: every byte is written before it is read, and of
    // the worst-case room for the output only what the compressor fills is ever touched.
    const int rowsAtOnce = static_cast<int>(std::max<size_t>(1, (256 * 1024) / rowBytes));
    std::unique_ptr<uint8_t[]> raw(new uint8_t[rowBytes * std::min(rowsAtOnce, y1 - y0)]);
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t bound = deflateBound(&z, rawSize) + 16;
    out.reset(new uint8_t[bound]);
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(bound);
    ok = true;
    for (int y = y0; ok && y < y1; y += rowsAtOnce) {
      const int rows = std::min(rowsAtOnce, y1 - y);
      const size_t size = rowBytes * rows;
      FilterRows(argb, w, pitch, y, y + rows, raw.get());
      adler = adler32(adler, raw.get(), static_cast<uInt>(size));
      z.next_in = raw.get();
      z.avail_in = static_cast<uInt>(size);
      const bool end = y + rows >= y1;
      const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      const int rc = deflate(&z, flush);
      ok = (flush == Z_FINISH ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    }
    outSize = bound - z.avail_out;
    deflateEnd(&z);
  }
};

}  // namespace

std::vector<uint8_t> EncodePngARGB(const uint32_t* argb, int w, int h, int pitch, int level) {
  if (!argb || w <= 0 || h <= 0) return {};
  level = std::clamp(level, 1, 9);
  // A full frame is cut into bands deflated side by side; a small picture is one band.
  constexpr size_t kPixelsPerBand = 256 * 1024;
  const size_t pixels = static_cast<size_t>(w) * h;
  const int bands = static_cast<int>(std::clamp<size_t>(pixels / kPixelsPerBand, 1, 8));
  std::vector<Band> parts(bands);
  for (int i = 0; i < bands; ++i) {
    parts[i].y0 = h * i / bands;
    parts[i].y1 = h * (i + 1) / bands;
    parts[i].last = i == bands - 1;
  }
  ParallelFor(parts.size(), [&](size_t i) { parts[i].Run(argb, w, pitch, level); });

  // The file is put together in one buffer, each band's output let go once it is in.
  size_t zsize = 2 + 4;
  for (const auto& p : parts) {
    if (!p.ok) return {};
    zsize += p.outSize;
  }
  if (zsize > 0x7FFFFFFFu) return {};  // more than one chunk can hold
  std::vector<uint8_t> out;
  out.reserve(8 + 25 + 12 + zsize + 12);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(w));
  Put32(ihdr, static_cast<uint32_t>(h));
  const uint8_t rest[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  ihdr.insert(ihdr.end(), rest, rest + 5);
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());
  Put32(out, static_cast<uint32_t>(zsize));
  const size_t idat = out.size();
  out.insert(out.end(), {'I', 'D', 'A', 'T'});
  out.push_back(0x78);  // deflate, 32 KB window
  out.push_back(0x01);  // fastest; (0x78 << 8 | 0x01) is a multiple of 31
  uLong adler = 1;
  for (auto& p : parts) {
    out.insert(out.end(), p.out.get(), p.out.get() + p.outSize);
    p.out.reset();
    adler = adler32_combine(adler, p.adler, static_cast<z_off_t>(p.rawSize));
  }
  Put32(out, static_cast<uint32_t>(adler));
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + idat, static_cast<uInt>(out.size() - idat))));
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
