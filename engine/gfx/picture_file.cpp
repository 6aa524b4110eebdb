/*
 * Identifies picture files by their first bytes and decodes them, or pictures held in memory.
 * DecodePicture yields a surface, through the QOI library or the lazily loaded SDL_image. The
 * texel functions skip surfaces: ReadQoi checks the file against the size the caller expects, then
 * DecodeQoiRows hands finished rows to a sink. FullSink writes them into a bordered array, while
 * RunsSink collects runs and switches to such an array when there are too many.
 */
#include "engine/gfx/picture_file.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/image_library.h"

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

namespace engine::gfx {

namespace {

// At this limit a four-byte-per-texel picture takes 1 GiB, so its byte count still fits an int.
constexpr int kMaxSide = 16384;

// Both formats store sizes big-endian. Values above INT32_MAX turn negative in the callers' casts
// and fail their size tests.
uint32_t Be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool ReadAll(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // Covers an empty file as well as ftell's -1 on failure.
  if (size <= 0) {
    std::fclose(f);
    return false;
  }
  out.resize(static_cast<size_t>(size));
  const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  return ok;
}

SDL_Surface* DecodeQoi(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!ReadAll(path, bytes) || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  qoi_desc desc{};
  // The 4 asks for RGBA output even from a three-channel file, which the row length of w * 4 below
  // relies on.
  void* rgba = qoi_decode(bytes.data(), static_cast<int>(bytes.size()), &desc, 4);
  if (!rgba) return nullptr;
  const int w = static_cast<int>(desc.width), h = static_cast<int>(desc.height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  std::free(rgba);
  return s;
}

// The same rounding as Texture::Premultiplied, so both paths give identical texels.
inline uint32_t Mul(uint32_t c, uint32_t a) {
  // Rounded c * a / 255 without a division: c = 200, a = 128 gives t = 25728, then (25728 + 100)
  // >> 8 = 100.
  const uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

namespace {

// The QOI decoder, straight to premultiplied texels, one row at a time: sink.Row(y) says where row y goes
// (with room for a border texel on each side), sink.Wrote(y) is told once it is there, borders included.
template <class Sink>
bool DecodeQoiRows(const std::vector<unsigned char>& bytes, int w, int h, Sink& sink) {
  struct Rgba {
    uint8_t r, g, b, a;
  };
  // The format starts with a zeroed colour table and opaque black as the previous pixel.
  Rgba index[64] = {};
  Rgba c{0, 0, 0, 255};
  int run = 0;
  size_t p = 14;
  // ReadQoi guarantees at least 22 bytes, so this subtraction cannot wrap around.
  const size_t end = bytes.size() - 8;  // the closing padding
  const unsigned char* b = bytes.data();
  for (int y = 0; y < h; ++y) {
    // Skips the left border texel, which makes row[-1] and row[w] valid below.
    uint32_t* row = sink.Row(y) + 1;
    for (int x = 0; x < w; ++x) {
      // The run count lives outside both loops because a run may continue on the next row.
      if (run > 0) {
        --run;
      } else if (p < end) {
        const unsigned b1 = b[p++];
        // The two full-byte tags must be tested first; their top bits would otherwise match the
        // run chunk in the last branch.
        if (b1 == 0xFE) {
          if (p + 3 > end) return false;
          c.r = b[p], c.g = b[p + 1], c.b = b[p + 2];
          p += 3;
        } else if (b1 == 0xFF) {
          if (p + 4 > end) return false;
          c.r = b[p], c.g = b[p + 1], c.b = b[p + 2], c.a = b[p + 3];
          p += 4;
        } else if ((b1 & 0xC0) == 0x00) {
          c = index[b1];
        } else if ((b1 & 0xC0) == 0x40) {
          // Differences are stored with 2 added and wrap modulo 256: red 0 with stored bits 1
          // becomes 255.
          c.r = static_cast<uint8_t>(c.r + ((b1 >> 4) & 3) - 2);
          c.g = static_cast<uint8_t>(c.g + ((b1 >> 2) & 3) - 2);
          c.b = static_cast<uint8_t>(c.b + (b1 & 3) - 2);
        } else if ((b1 & 0xC0) == 0x80) {
          if (p >= end) return false;
          const unsigned b2 = b[p++];
          // Green's change is stored plus 32, red's and blue's relative to it plus 8. Bytes 0xA5
          // 0x97 give green +5, red 5 - 8 + 9 = +6 and blue 5 - 8 + 7 = +4.
          const int vg = static_cast<int>(b1 & 0x3F) - 32;
          c.r = static_cast<uint8_t>(c.r + vg - 8 + ((b2 >> 4) & 0x0F));
          c.g = static_cast<uint8_t>(c.g + vg);
          c.b = static_cast<uint8_t>(c.b + vg - 8 + (b2 & 0x0F));
        } else {
          // The current pixel is the first of the run, so this counts only those after it: 0xC4
          // means five pixels, four still to come.
          run = static_cast<int>(b1 & 0x3F);
        }
        index[(c.r * 3 + c.g * 5 + c.b * 7 + c.a * 11) % 64] = c;
      } else {
        return false;  // the file ends before its last pixel
      }
      const uint32_t a = c.a;
      // Opaque and fully transparent texels take shortcuts that give the same result as Mul.
      row[x] = a == 255 ? 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b
               : a == 0 ? 0u
                        : a << 24 | Mul(c.r, a) << 16 | Mul(c.g, a) << 8 | Mul(c.b, a);
    }
    row[-1] = row[0];
    row[w] = row[w - 1];
    sink.Wrote(y);
  }
  return true;
}

bool ReadQoi(const std::string& path, int w, int h, std::vector<unsigned char>& bytes) {
  if (!ReadAll(path, bytes) || bytes.size() < 14 + 8 || std::memcmp(bytes.data(), "qoif", 4) != 0) return false;
  // The callers size their arrays from w and h, so a file with other dimensions must be refused
  // before decoding.
  return static_cast<int>(Be32(&bytes[4])) == w && static_cast<int>(Be32(&bytes[8])) == h && w > 0 && h > 0;
}

// Rows straight into the whole bordered array; the border rows are copied at the end.
struct FullSink {
  std::vector<uint32_t>& px;
  size_t stride;
  uint32_t* Row(int y) { return &px[(static_cast<size_t>(y) + 1) * stride]; }
  void Wrote(int) {}
  void Finish(int h) {
    // Needs all rows written, side borders included, since copying whole strides also fills the
    // four corners.
    std::memcpy(&px[0], &px[stride], stride * 4);
    std::memcpy(&px[stride * (static_cast<size_t>(h) + 1)], &px[stride * static_cast<size_t>(h)], stride * 4);
  }
};

// Rows into runs through one row of room, until the runs stop paying: then into the whole array.
struct RunsSink {
  std::unique_ptr<TexelRuns> runs;
  std::vector<uint32_t> row;
  std::vector<uint32_t>& px;
  size_t stride, maxRuns;
  uint32_t* Row(int y) { return runs ? row.data() : &px[(static_cast<size_t>(y) + 1) * stride]; }
  void Wrote(int y) {
    if (!runs) return;
    // Runs are stored without the border, hence the offset of one.
    runs->AddRow(row.data() + 1);
    if (runs->runs() <= maxRuns) return;
    // Too many runs: allocate the full array, unpack rows 0 to y into it and drop the runs, after
    // which Row points straight into px. This is possible between rows because DecodeQoiRows asks
    // for a new pointer each time.
    px.resize(stride * (static_cast<size_t>(runs->height()) + 2));
    runs->Expand(1, y + 1, &px[stride]);
    runs.reset();
    row = {};
  }
};

}  // namespace

bool DecodeQoiPremultiplied(const std::string& path, int w, int h, std::vector<uint32_t>& out) {
  std::vector<unsigned char> bytes;
  if (!ReadQoi(path, w, h, bytes)) return false;
  const size_t stride = static_cast<size_t>(w) + 2;
  // Decoding into a local array leaves out untouched when the file breaks off midway.
  std::vector<uint32_t> px(stride * (static_cast<size_t>(h) + 2));
  FullSink sink{px, stride};
  if (!DecodeQoiRows(bytes, w, h, sink)) return false;
  sink.Finish(h);
  out.swap(px);
  return true;
}

bool DecodeQoiTexels(const std::string& path, int w, int h, std::vector<uint32_t>& full,
                     std::unique_ptr<TexelRuns>& runs) {
  const size_t texels = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (texels < kRunsFromTexels || w > 65535) {
    if (!DecodeQoiPremultiplied(path, w, h, full)) return false;
    runs.reset();
    return true;
  }
  std::vector<unsigned char> bytes;
  if (!ReadQoi(path, w, h, bytes)) return false;
  const size_t stride = static_cast<size_t>(w) + 2;
  std::vector<uint32_t> px;
  // Six bytes a run against four a texel: runs pay while they stay under a fifth of the texels.
  RunsSink sink{std::make_unique<TexelRuns>(w, h), std::vector<uint32_t>(stride), px, stride, texels / 5};
  if (!DecodeQoiRows(bytes, w, h, sink)) return false;
  // Runs still present means the limit was never passed. For 256 x 256 texels that is at most
  // 13107 runs, or 78642 bytes against 262144.
  if (sink.runs) {
    sink.runs->Shrink();
    runs = std::move(sink.runs);
    full.clear();
    full.shrink_to_fit();
    return true;
  }
  // Rows from both phases lie where FullSink would put them, so its Finish can add the border
  // rows.
  FullSink{px, stride}.Finish(h);
  full.swap(px);
  runs.reset();
  return true;
}

std::optional<PictureHeader> ReadPictureHeader(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  unsigned char b[24] = {};
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  PictureHeader h{};
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // PNG's width and height follow the 8-byte signature and the IHDR chunk's length and type, at
  // offsets 16 and 20.
  if (n >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    h = {PictureFormat::Png, static_cast<int>(Be32(b + 16)), static_cast<int>(Be32(b + 20))};
  } else if (n >= 14 && std::memcmp(b, "qoif", 4) == 0) {
    h = {PictureFormat::Qoi, static_cast<int>(Be32(b + 4)), static_cast<int>(Be32(b + 8))};
  } else {
    return std::nullopt;
  }
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return std::nullopt;
  return h;
}

SDL_Surface* DecodePicture(const std::string& path) {
  std::optional<PictureHeader> header = ReadPictureHeader(path);
  if (!header) return nullptr;
  if (header->format == PictureFormat::Qoi) return DecodeQoi(path);
  const ImageApi* img = ImageLibrary().Get();
  SDL_Surface* loaded = img ? img->Load(path.c_str()) : nullptr;
  if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed whether or not the conversion worked; a failed one returns null.
  SDL_FreeSurface(loaded);
  return argb;
}

std::string FastestPictureFile(const std::string& path) {
  // The match is case-sensitive and needs a name before the extension: a.png is tried as a.qoi,
  // while a.PNG is returned as is.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
    std::string twin = path.substr(0, path.size() - 4) + ".qoi";
    if (ReadPictureHeader(twin)) return twin;
  }
  return path;
}

SDL_Surface* DecodePictureBytes(const void* data, size_t size, std::string& error) {
  const ImageApi* img = ImageLibrary().Get();
  if (!img) {
    error = "SDL2_image cannot be loaded: " + ImageLibrary().error();
    return nullptr;
  }
  if (size > static_cast<size_t>(INT32_MAX)) {
    error = "picture too large";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 makes SDL_image close rw itself, on failure too, so it must not be closed here.
  SDL_Surface* surf = rw ? img->Load_RW(rw, 1) : nullptr;
  if (!surf) error = SDL_GetError();
  return surf;
}

}  // namespace engine::gfx
