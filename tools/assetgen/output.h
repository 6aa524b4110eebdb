// Where generated files go: resource paths mapped to files under the asset root, plus the manifest.
#pragma once
#include <array>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

// 9-slice borders in pixels, in the order the sidecar stores them: left, bottom, right, top.
struct Border {
  int left = 0, bottom = 0, right = 0, top = 0;
};

class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}

  // "Sprite/UI/Panel" -> <root>/Sprite/UI/Panel.png; with a border also Panel.json.
  void Png(const std::string& resPath, Picture& pic);
  void Png9(const std::string& resPath, Picture& pic, Border border);
  // "Audio/Btn" -> <root>/Audio/Btn.wav, 16-bit PCM mono 44100 Hz.
  void Wav(const std::string& resPath, const std::vector<float>& samples);
  // "Material/X" -> <root>/Material/X.json.
  // An empty texture is written as null.
  void Material(const std::string& resPath, std::array<double, 4> rgba, const std::string& texture);

  // Writes <root>/manifest.txt (sorted resource paths) and removes stale generated files.
  void Finish();
  const std::string& root() const { return root_; }
  size_t count() const;

 private:
  void Record(const std::string& resPath, const std::string& file);
  void WriteIfChanged(const std::string& file, const std::string& bytes);

  std::string root_;
  mutable std::mutex mutex_;
  std::set<std::string> paths_;
  std::set<std::string> files_;
};

// PNG bytes of a picture (straight alpha, no time stamp).
std::string EncodePng(cairo_surface_t* surface);
// QOI bytes of the same straight RGBA pixels.
std::string EncodeQoi(cairo_surface_t* surface);

}  // namespace assetgen
