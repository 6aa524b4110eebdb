#include "engine/gfx/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

namespace engine::gfx {

namespace {

constexpr int kMaxSide = 16384;

uint32_t Be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool ReadAll(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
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
  void* rgba = qoi_decode(bytes.data(), static_cast<int>(bytes.size()), &desc, 4);
  if (!rgba) return nullptr;
  const int w = static_cast<int>(desc.width), h = static_cast<int>(desc.height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  std::free(rgba);
  return s;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  unsigned char b[24] = {};
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  PictureHeader h{};
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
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
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return argb;
}

}  // namespace engine::gfx
