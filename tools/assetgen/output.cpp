// Where generated files go: resource paths mapped to files under the asset root, plus the manifest.
#include "output.h"

#include <png.h>

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// libpng hands the encoded data over in pieces; the io pointer is the string that EncodePng
// registered with png_set_write_fn, and each piece is appended to it.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Four significant digits without trailing zeros: 0.123456 becomes 0.1235 and 1.0 becomes 1.
std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// Shifting makes the byte order independent of the machine: 44100 is 0xAC44, so four bytes come
// out as 44 AC 00 00.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Drawing may still be pending in Cairo, so the surface is flushed before its memory is read.
std::vector<uint8_t> StraightRGBA(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  // Cairo keeps premultiplied native-endian ARGB; the files hold straight RGBA, always 4 channels.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are stride bytes apart, which may be more than w * 4, so every row start is computed
    // from the stride.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      uint8_t* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Zero alpha would divide by zero below; such pixels are written as four zero bytes.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Dividing by alpha undoes the premultiplication, and a / 2 rounds to nearest: r = 64 with a
      // = 128 gives (16320 + 64) / 128 = 128. The limit of 255 catches a channel that is larger
      // than its alpha.
      o[0] = static_cast<uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
      o[1] = static_cast<uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
      o[2] = static_cast<uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return rgba;
}

std::string EncodePng(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  std::vector<uint8_t> rgba = StraightRGBA(surface);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, since it is also null when png is; the destroy call accepts
  // a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PNG encoder unavailable");
  }
  std::string bytes;
  std::vector<png_bytep> rows(h);
  // The row pointers lead into rgba, which must stay alive and unresized until the image is
  // written. All buffers are built before setjmp, so a jump back skips no constructor or
  // destructor.
  for (int y = 0; y < h; ++y) rows[y] = &rgba[static_cast<size_t>(y) * w * 4];
  // A libpng error jumps back here with a nonzero result. The structs are freed first, then the
  // failure goes on as an ordinary exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &bytes, AppendPng, nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void Output::WriteIfChanged(const std::string& file, const std::string& bytes) {
  {
    // The inner scope closes the old file before the same path is opened for truncation. A missing
    // file simply counts as changed.
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == bytes) return;  // leave the file and its time stamp alone
    }
  }
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file);
}

// Called before anything is written, so a second job using the same resource path throws instead
// of overwriting the first one's file. File names are stored normalised because Finish compares
// them as strings with the paths it finds on disk.
void Output::Record(const std::string& resPath, const std::string& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!paths_.insert(resPath).second) throw std::logic_error("generated twice: " + resPath);
  files_.insert(fs::path(file).lexically_normal().string());
}

std::string EncodeQoi(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  std::vector<uint8_t> rgba = StraightRGBA(surface);
  const qoi_desc desc{static_cast<unsigned>(w), static_cast<unsigned>(h), 4, QOI_SRGB};
  int size = 0;
  // qoi_encode returns a malloc buffer that the caller owns, hence the copy into a string and the
  // free.
  void* bytes = qoi_encode(rgba.data(), &desc, &size);
  if (!bytes) throw std::runtime_error("QOI encoding failed");
  std::string out(static_cast<const char*>(bytes), static_cast<size_t>(size));
  std::free(bytes);
  return out;
}

void Output::Png(const std::string& resPath, Picture& pic) {
  std::string file = root_ + "/" + resPath + ".png";
  Record(resPath, file);
  WriteIfChanged(file, EncodePng(pic.surface()));
  // The same pixels in a format that decodes several times faster; the game prefers it.
  std::string twin = root_ + "/" + resPath + ".qoi";
  {
    // The twin goes into files_ only: Finish then keeps it, while the manifest and count() still
    // see one resource. The lock is held just for the insert, so threads can encode and write in
    // parallel.
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(fs::path(twin).lexically_normal().string());
  }
  WriteIfChanged(twin, EncodeQoi(pic.surface()));
}

void Output::Png9(const std::string& resPath, Picture& pic, Border b) {
  Png(resPath, pic);
  std::string file = root_ + "/" + resPath + ".json";
  {
    // Without this entry Finish would delete the sidecar as stale.
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(fs::path(file).lexically_normal().string());
  }
  WriteIfChanged(file, "{\"border\":[" + std::to_string(b.left) + "," + std::to_string(b.bottom) +
                           "," + std::to_string(b.right) + "," + std::to_string(b.top) + "]}\n");
}

void Output::Wav(const std::string& resPath, const std::vector<float>& samples) {
  std::string file = root_ + "/" + resPath + ".wav";
  Record(resPath, file);
  // Two bytes per sample. The 36 in the size field below is what follows that field apart from the
  // samples: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's header.
  const uint32_t rate = 44100, dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out += "RIFF";
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, rate, 4);
  // Bytes per second, 44100 * 2 = 88200, followed by the bytes per sample frame and the bits per
  // sample.
  PutLe(out, rate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (float s : samples) {
    // Converting an out-of-range float to int16_t is undefined, so the sample is limited first; -1
    // maps to -32767. The cast to uint16_t keeps the bit pattern, so -1 is stored as FF FF.
    float c = s > 1 ? 1 : (s < -1 ? -1 : s);
    auto v = static_cast<int16_t>(c * 32767.0f);
    PutLe(out, static_cast<uint16_t>(v), 2);
  }
  WriteIfChanged(file, out);
}

void Output::Material(const std::string& resPath, std::array<double, 4> rgba,
                      const std::string& texture) {
  std::string file = root_ + "/" + resPath + ".json";
  Record(resPath, file);
  std::string json = "{\"color\":[" + FormatNumber(rgba[0]) + "," + FormatNumber(rgba[1]) + "," +
                     FormatNumber(rgba[2]) + "," + FormatNumber(rgba[3]) + "],\"texture\":" +
                     (texture.empty() ? std::string("null") : "\"" + texture + "\"") + "}\n";
  WriteIfChanged(file, json);
}

size_t Output::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_.size();
}

// Call this only when all jobs are done: a file not yet recorded would count as stale.
// WriteIfChanged takes no lock itself, so calling it with mutex_ held cannot deadlock.
void Output::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string manifest;
  // The set iterates in sorted order, so the manifest does not depend on which thread finished
  // first.
  for (const auto& p : paths_) manifest += p + "\n";
  // The folders below are the generator's own: anything left from an older run goes.
  for (const char* dir : {"Sprite", "Audio", "Material"}) {
    fs::path d = fs::path(root_) / dir;
    if (!fs::exists(d)) continue;
    // Stale paths are collected first and removed afterwards, so the directory tree does not
    // change under the iterator.
    std::vector<fs::path> stale;
    for (const auto& e : fs::recursive_directory_iterator(d))
      if (e.is_regular_file() && !files_.count(e.path().lexically_normal().string())) stale.push_back(e.path());
    for (const auto& f : stale) fs::remove(f);
  }
  WriteIfChanged(root_ + "/manifest.txt", manifest);
}

}  // namespace assetgen
