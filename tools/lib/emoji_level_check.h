// The find-the-emoji level checker: the table's bounds, the levels the stage content asks for, the
// first level's guide, the pictures behind every row and whether a row's pictures tell apart.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

// A decoded picture: width x height pixels, 0xAARRGGBB (premultiplied or not, as long as both
// pictures of a comparison come the same way).
struct EmojiPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// Pixels of two pictures that differ clearly: some channel differs by more than kPixelTolerance.
// Pictures of different sizes differ everywhere (the larger pixel count).
inline constexpr int kPixelTolerance = 48;
int DifferingPixels(const EmojiPicture& a, const EmojiPicture& b);
// Two pictures of one row must differ in at least this share of their pixels to tell apart on a
// small card. Some faces of the font differ in only 2-3 % (grinning against smiling with
// open mouth); the closest pairs the table uses differ in 4-6 %.
inline constexpr double kMinDifferingShare = 0.04;

// Loads the picture of a resource path ("Sprite/Emoji/Emoji_Style1_3"); nothing when it is missing.
using EmojiPictureLoader = std::function<std::optional<EmojiPicture>(const std::string& path)>;

struct EmojiLevelFigures {
  int level = 0;
  int cards = 0;
  int targets = 0;
  int allowedErrors = 0;
  double closestShare = 0;  // the smallest differing share between a target and the distractor
};

struct EmojiCheckResult {
  std::vector<std::string> errors;
  std::vector<EmojiLevelFigures> levels;  // valid rows, by level index
  bool ok() const { return errors.empty(); }
};

// Checks a whole table against the stage content and the pictures. `loader` may be empty to skip
// the picture checks.
EmojiCheckResult CheckEmojiLevels(const nlohmann::json& table, const nlohmann::json& stageContent,
                                  const EmojiPictureLoader& loader);

void PrintEmojiFigures(const EmojiCheckResult& result, std::ostream& out);

}  // namespace Tools
