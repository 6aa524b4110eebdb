// Picture files on disk: PNG and QOI (the fast-loading twin the asset generator writes beside each PNG).
#pragma once
#include <optional>
#include <string>

struct SDL_Surface;

namespace engine::gfx {

enum class PictureFormat { Png, Qoi };

struct PictureHeader {
  PictureFormat format;
  int width, height;
};

// Reads only the first bytes: the format and size, or nothing for a missing file, another kind of
// file or an implausible size.
std::optional<PictureHeader> ReadPictureHeader(const std::string& path);
// The whole picture as a straight-alpha ARGB8888 surface (the caller frees it), or null.
SDL_Surface* DecodePicture(const std::string& path);

}  // namespace engine::gfx
