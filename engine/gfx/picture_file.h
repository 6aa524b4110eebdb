// Picture files on disk: PNG and QOI (the fast-loading twin the asset generator writes beside each PNG).
#pragma once
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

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
// A QOI file of w x h pixels decoded straight into premultiplied ARGB with a one-texel border that
// repeats the edges ((w + 2) x (h + 2) words, see SoftTexture), in one pass with no straight copy.
// False (out unchanged in size) when the file is not such a picture.
bool DecodeQoiPremultiplied(const std::string& path, int w, int h, std::vector<uint32_t>& out);

}  // namespace engine::gfx
