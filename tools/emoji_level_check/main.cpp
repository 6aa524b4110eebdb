// emoji_level_check: checks every level of the find-the-emoji table against the stage content and
// the generated pictures, and prints each level's figures; --pairs lists how much every two
// pictures of a style differ, for choosing look-alikes.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/Model/LevelParamData.h"
#include "tools/lib/emoji_level_check.h"
#include "games/find_emoji/Game.h"
#include "lobby/Install.h"
#include "tools/lib/listed_games.h"
#include "tools/lib/json_file.h"

namespace {

constexpr const char* kUsage =
    "usage: emoji_level_check [TABLE.json] [--stages STAGES.json] [--assets DIR]\n"
    "       emoji_level_check --pairs STYLE [--assets DIR]\n"
    "Exit status 0 only when every level is valid and its pictures tell apart.\n";

// Gives a decoded picture, or nothing both when the file is absent and when cairo cannot read it,
// so callers see one kind of failure. The resource path carries no extension; ".png" is added
// here.
std::optional<Tools::EmojiPicture> LoadPng(const std::string& root, const std::string& path) {
  const std::string file = root + "/" + path + ".png";
  if (!std::filesystem::is_regular_file(file)) return std::nullopt;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo still hands back a surface object that holds the error, so this path
    // releases it too.
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  // Cairo asks for a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  Tools::EmojiPicture pic;
  pic.width = cairo_image_surface_get_width(s);
  pic.height = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const cairo_format_t format = cairo_image_surface_get_format(s);
  pic.argb.resize(static_cast<size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      // Rows lie stride bytes apart, which may be more than width * 4, so the row is found in
      // bytes first and only then indexed as 32-bit pixels.
      uint32_t v = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      // The top byte of an RGB24 pixel is undefined. Forcing it to 255 keeps stray bits from
      // counting as an alpha difference against another picture.
      if (format == CAIRO_FORMAT_RGB24) v |= 0xFF000000u;
      pic.argb[static_cast<size_t>(y) * pic.width + x] = v;
    }
  cairo_surface_destroy(s);
  return pic;
}

int Pairs(int style, const std::string& assets) {
  namespace Model = Emoji::Scripts::Model;
  // A picture that fails to load keeps its empty slot, so the index stays equal to the picture id.
  std::vector<std::optional<Tools::EmojiPicture>> pics;
  for (int id = 0; id < Model::kEmojiImageCount; ++id)
    pics.push_back(LoadPng(assets, Emoji::Scripts::EmojiRules::SpritePath(style, id)));
  std::printf("differing share in %% of pixels, style %d\n    ", style);
  for (int k = 0; k < Model::kEmojiImageCount; ++k) std::printf("%4d", k);
  std::printf("\n");
  for (int i = 0; i < Model::kEmojiImageCount; ++i) {
    std::printf("%4d", i);
    for (int k = 0; k < Model::kEmojiImageCount; ++k) {
      if (!pics[i] || !pics[k]) {
        std::printf("   ?");
        continue;
      }
      // The 100.0 makes the whole sum floating point. For 128 x 128 pictures with 655 differing
      // pixels it is 65500 / 16384, printed as 4.
      const double share = 100.0 * Tools::DifferingPixels(*pics[i], *pics[k]) / (pics[i]->width * pics[i]->height);
      std::printf("%4.0f", share);
    }
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // This checker links its own game only: it describes that game to the catalogue (the others by
  // their names, which the stage content uses), and the lobby installs the content's check.
  Core::GameCatalog::Add(Emoji::Scripts::Describe());
  // Must come after the Add above: names already in the catalogue are skipped, so the full
  // description is not doubled by a bare one.
  Tools::DescribeListedGamesByName();
  Hall::Scripts::Install();
  std::string table = EMOJI_DEFAULT_TABLE, stages = EMOJI_DEFAULT_STAGES, assets = EMOJI_DEFAULT_ASSETS;
  int pairsStyle = 0;
  bool tableGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails the i + 1 < argc test, falls through to the
    // final branch and ends with the usage text.
    if (a == "--stages" && i + 1 < argc) {
      stages = argv[++i];
    } else if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--pairs" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number, so the test below turns away words as well as
      // zero and negative styles.
      pairsStyle = std::atoi(argv[++i]);
      if (pairsStyle < 1) {
        std::cerr << kUsage;
        return 2;
      }
    } else if (!a.empty() && a[0] != '-' && !tableGiven) {
      table = a;
      tableGiven = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // Returns before any JSON is read, so listing pairs needs only the pictures.
  if (pairsStyle > 0) return Pairs(pairsStyle, assets);

  nlohmann::json tableRoot, stageRoot;
  // Unreadable input ends with 2, like a bad command line, while a table that fails its checks
  // ends with 1.
  if (!Tools::ReadJsonFile(table, tableRoot, std::cerr) || !Tools::ReadJsonFile(stages, stageRoot, std::cerr)) return 2;
  const Tools::EmojiCheckResult result = Tools::CheckEmojiLevels(
      tableRoot, stageRoot, [&assets](const std::string& path) { return LoadPng(assets, path); });
  Tools::PrintEmojiFigures(result, std::cout);
  for (const std::string& e : result.errors) std::cout << "error: " << e << "\n";
  std::cout << result.levels.size() << " valid levels, " << result.errors.size() << " errors\n";
  return result.ok() ? 0 : 1;
}
