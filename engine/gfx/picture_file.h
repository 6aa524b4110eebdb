// Picture files on disk: PNG and QOI (the fast-loading twin the asset generator writes beside each PNG).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/texel_runs.h"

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
// The QOI twin the asset generator writes beside a PNG when there is one, else `path` itself.
std::string FastestPictureFile(const std::string& path);
// A picture in any format SDL_image reads (PNG, JPEG, ...) from memory, in the format it was decoded to
// (the caller frees it); null with the reason in `error` when it cannot be decoded.
SDL_Surface* DecodePictureBytes(const void* data, size_t size, std::string& error);
// A QOI file of w x h pixels decoded straight into premultiplied ARGB with a one-texel border that
// repeats the edges ((w + 2) x (h + 2) words, see SoftTexture), in one pass with no straight copy.
// False (out unchanged in size) when the file is not such a picture.
bool DecodeQoiPremultiplied(const std::string& path, int w, int h, std::vector<uint32_t>& out);
// Pictures of at least this many texels may be kept as runs.
constexpr size_t kRunsFromTexels = 128 * 128;
// The same texels, kept as runs (`runs` set, `full` emptied) when the picture is that large and mostly runs
// of equal texels along its rows, else in `full` as above (`runs` reset). False, both unchanged, when
// the file is not such a picture.
bool DecodeQoiTexels(const std::string& path, int w, int h, std::vector<uint32_t>& full,
                     std::unique_ptr<TexelRuns>& runs);

}  // namespace engine::gfx
