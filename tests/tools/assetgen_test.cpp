// Checks the generated asset root: every manifest entry is a readable file, the families the game
// loads are complete, the sounds have the lengths and shapes asked for; and the path mapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "games/registry.h"
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "games/jigsaw/TangramPieces.h"
#include "tools/lib/asset_manifest.h"

namespace fs = std::filesystem;

namespace {

// The build tree this test binary belongs to: it runs as <build>/tests/tools_tests.
fs::path BuildDir() {
  // The overload with an error code does not throw; when the link cannot be read the current
  // directory stands in. For /b/tests/tools_tests the first parent_path drops the file name and
  // the second drops tests, which leaves /b.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : exe.parent_path().parent_path().lexically_normal();
}

// The asset root: $MINDLOFT_ASSET_DIR, else <build>/assets.
std::string AssetRoot() {
  // A variable that is set but empty counts as unset, since its first character is then the
  // terminating zero.
  if (const char* env = std::getenv("MINDLOFT_ASSET_DIR"); env && *env) return env;
  return (BuildDir() / "assets").string();
}

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string and
// no error, so the PNG and WAV readers turn it down through their own size checks.
std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// PNG stores its numbers with the highest byte first: 00 00 01 00 gives 256. Each char passes
// through uint8_t because a signed char of 0x80 or above would spread its sign over the higher
// bytes. Nothing is range-checked, so the caller must know that at + 4 lies within the string.
uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
// RIFF numbers have the lowest byte first: 44 AC 00 00 gives 44100. The caller checks the range,
// as for Be32.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
         (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint16_t Le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// The size and colour type can be filled in while ok is still false, because ok waits for the
// whole chunk walk. A colourType of -1 means the header was never read, as a byte from a file lies
// in 0 to 255.
struct PngInfo {
  bool ok = false;
  uint32_t w = 0, h = 0;
  int colourType = -1;
};

PngInfo ReadPngHeader(const std::string& file) {
  const std::string b = ReadFile(file);
  PngInfo info;
  // The array also holds the literal's terminating zero, so the comparison names the length 8
  // explicitly.
  static const char kSig[] = "\x89PNG\r\n\x1a\n";
  // The 8-byte signature plus a full IHDR chunk (4 length, 4 type, 13 data, 4 checksum) make 33
  // bytes. This one check therefore covers the fixed offsets read below, up to byte 25.
  if (b.size() < 33 || b.compare(0, 8, std::string(kSig, 8)) != 0 || b.compare(12, 4, "IHDR") != 0)
    return info;
  info.w = Be32(b, 16);
  info.h = Be32(b, 20);
  info.colourType = uint8_t(b[25]);
  // Walk the chunks: a cut-off or padded file does not end with IEND exactly at its last byte.
  size_t at = 8;
  bool sawData = false, sawEnd = false;
  // A chunk takes 12 bytes besides its data: length, type and checksum. Each turn moves on by at
  // least that much, so the walk ends even on chunks of length zero. Checksums are stepped over
  // and not compared.
  while (at + 12 <= b.size() && !sawEnd) {
    uint32_t len = Be32(b, at);
    std::string type = b.substr(at + 4, 4);
    // A chunk that claims more data than the file holds means the file was cut off; ok is still
    // false here.
    if (at + 12 + size_t(len) > b.size()) return info;
    sawData |= type == "IDAT";
    sawEnd = type == "IEND";
    at += 12 + size_t(len);
  }
  // sawEnd is needed as well as the position, since a file cut exactly between two chunks also
  // stops at its last byte.
  info.ok = info.w > 0 && info.h > 0 && sawData && sawEnd && at == b.size();
  return info;
}

struct Wav {
  bool ok = false;
  int channels = 0, rate = 0, bits = 0;
  std::vector<float> mono;  // first channel
  // mono has one sample per frame whatever the channel count, so 22050 samples at 44100 give 0.5
  // seconds. An unread rate gives 0 and avoids the division.
  double Seconds() const { return rate ? double(mono.size()) / rate : 0; }
};

// Walks the RIFF chunks and skips those it does not know. The format chunk must come before the
// data chunk, because the samples can't be split into frames without the channel count and bit
// depth.
Wav ReadWav(const std::string& file) {
  const std::string b = ReadFile(file);
  Wav w;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  size_t at = 12;
  bool fmt = false;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint32_t size = Le32(b, at + 4);
    size_t body = at + 8;
    // This check keeps the reads below inside the string, whatever size the chunk claims.
    if (body + size > b.size()) return w;
    // The last field read sits at offset 14 and is two bytes long, so 16 bytes is the least that
    // will do.
    if (id == "fmt " && size >= 16) {
      if (Le16(b, body) != 1) return w;  // PCM only
      w.channels = Le16(b, body + 2);
      w.rate = int(Le32(b, body + 4));
      w.bits = Le16(b, body + 14);
      fmt = true;
    } else if (id == "data" && fmt && w.bits == 16 && w.channels > 0) {
      // A frame is one 16-bit sample for each channel: 400 bytes of stereo are 100 frames. The
      // loop steps a whole frame at a time to stay on the first channel, and the division drops an
      // incomplete last frame.
      size_t frames = size / (2 * w.channels);
      for (size_t i = 0; i < frames; ++i)
        w.mono.push_back(int16_t(Le16(b, body + i * 2 * w.channels)) / 32768.0f);
      w.ok = true;
    }
    // RIFF chunks start at even offsets. An odd chunk is followed by a pad byte that its size
    // leaves out, so a size of 7 moves on by 8.
    at = body + size + (size & 1);
  }
  return w;
}

// Zero crossings per second over a stretch: a rough pitch measure for the sine-based effects.
double CrossingRate(const std::vector<float>& s, size_t from, size_t to, int rate) {
  // Zero counts as positive, so a stretch of exact silence adds no crossings. A sine crosses twice
  // per period, so 440 Hz measures about 880; the callers only compare two rates, so the factor
  // cancels out. The stretch must not be empty.
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return crossings * double(rate) / double(to - from);
}

// Root mean square on a scale where full volume is 1: a sine of amplitude 0.5 gives about 0.35.
// The stretch must not be empty, because the sum is divided by its length.
double Loudness(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

class GeneratedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = AssetRoot();
    manifest_ = Tools::LoadManifest(root_);
    // A fatal failure in SetUp keeps the test body from running. Without it, the loops over the
    // manifest would pass on an empty set without checking anything.
    ASSERT_FALSE(manifest_.empty()) << "no generated assets at " << root_
                                    << " (build the `assets` target or set MINDLOFT_ASSET_DIR)";
  }
  std::string root_;
  std::set<std::string> manifest_;
};

TEST_F(GeneratedAssets, EveryManifestEntryIsAReadableFileOfItsKind) {
  for (const auto& path : manifest_) {
    SCOPED_TRACE(path);
    const std::string file = Tools::ResourceFile(root_, path);
    // Failures here are recorded and the loop goes on, so one run reports all the bad entries.
    if (file.empty() || !Tools::ResourceExists(root_, path)) {
      ADD_FAILURE() << "listed but not a resource file";
      continue;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (path.rfind("Sprite/", 0) == 0) {
      PngInfo png = ReadPngHeader(file);
      EXPECT_TRUE(png.ok) << "not a PNG";
      EXPECT_EQ(png.colourType, 6) << "expected 8-bit RGBA";
      EXPECT_LE(png.w, 2048u);
      EXPECT_LE(png.h, 2048u);
      // A 9-slice sidecar, when present, must leave a middle to stretch.
      const std::string sidecar = root_ + "/" + path + ".json";
      if (fs::exists(sidecar)) {
        // With exceptions turned off, broken JSON yields a discarded value. That is not an object,
        // so it ends as a recorded failure below instead of an exception that stops the test.
        auto j = nlohmann::json::parse(ReadFile(sidecar), nullptr, false);
        if (!j.is_object() || !j.contains("border") || !j["border"].is_array() || j["border"].size() != 4) {
          ADD_FAILURE() << "bad 9-slice sidecar";
          continue;
        }
        // The strict comparisons keep at least one pixel between opposite borders: in a picture 64
        // wide, 20 and 43 pass while 20 and 44 fail.
        int l = j["border"][0], b = j["border"][1], r = j["border"][2], t = j["border"][3];
        EXPECT_GE(std::min({l, b, r, t}), 0);
        EXPECT_LT(l + r, int(png.w));
        EXPECT_LT(b + t, int(png.h));
      }
    } else if (path.rfind("Audio/", 0) == 0) {
      Wav w = ReadWav(file);
      EXPECT_TRUE(w.ok) << "not a 16-bit PCM wav";
      EXPECT_EQ(w.rate, 44100);
    } else if (path.rfind("Material/", 0) == 0) {
      auto j = nlohmann::json::parse(ReadFile(file), nullptr, false);
      if (!j.is_object() || !j.contains("color") || !j["color"].is_array() || j["color"].size() != 4) {
        ADD_FAILURE() << "bad material";
        continue;
      }
      for (const auto& c : j["color"]) {
        EXPECT_GE(c.get<double>(), 0.0);
        EXPECT_LE(c.get<double>(), 1.0);
      }
      EXPECT_TRUE(j.contains("texture"));
      // The key must be present, but null is accepted as a material without a texture. A named
      // texture must itself be in the manifest.
      if (j.contains("texture") && !j["texture"].is_null()) {
        const std::string tex = j["texture"];
        EXPECT_TRUE(manifest_.count(tex)) << "material texture " << tex << " is not generated";
      }
    }
  }
}

TEST_F(GeneratedAssets, RequiredFamiliesAreComplete) {
  std::vector<std::string> required;
  for (int s : {1, 2})
    for (int c = 0; c < 12; ++c)
      required.push_back("Sprite/ShiGuanGame/ShiGuan_Style" + std::to_string(s) + "_Ball" + std::to_string(c));
  // These names are written out, so they stay required even if the registry changes. A name that
  // the registry loop adds again is just looked up twice.
  for (const char* game : {"ShiGuan", "FanPai", "Emoji", "Puzzle", "Labyrinth"}) {
    required.push_back(std::string("Sprite/Hall/Hall_Busy_") + game);
    required.push_back(std::string("Sprite/Hall/Hall_Idle_") + game);
  }
  // Every game the registry holds has its cards, a game added later included.
  for (const Core::GameDesc& game : Games::All()) {
    required.push_back("Sprite/Hall/Hall_Busy_" + game.sceneName);
    required.push_back("Sprite/Hall/Hall_Idle_" + game.sceneName);
  }
  for (int s : {1, 2}) {
    const std::string p = "Sprite/Labyrinth/Labyrinth_Style" + std::to_string(s) + "_";
    for (const char* piece : {"CrossWall", "ShortWall", "TWall", "CornerWall", "Wall", "End", "Role"})
      required.push_back(p + piece);
    required.push_back("Material/Labyrinth_MovePath_Style" + std::to_string(s));
    for (int id = 0; id <= 20; ++id)
      required.push_back("Sprite/Emoji/Emoji_Style" + std::to_string(s) + "_" + std::to_string(id));
    const std::string f = "Sprite/FanPai/FanPai_Style" + std::to_string(s) + "_";
    required.push_back(f + "BG");
    required.push_back(f + "Front");
    for (int i = 0; i <= 12; ++i) required.push_back(f + "Icon" + std::to_string(i));
  }
  for (int s = 0; s <= 4; ++s)
    for (int i = 0; i < PuzzleGame::Scripts::kPieceCount; ++i)
      required.push_back("Sprite/Puzzle/Puzzle_Style" + std::to_string(s) + "_" + std::to_string(i));
  for (int i = 0; i < PuzzleGame::Scripts::kPieceCount; ++i)
    required.push_back("Sprite/Puzzle/qiqiaoban_" + std::to_string(i));
  required.push_back("Material/Labyrinth_HintPath");
  for (const char* clip : {"BGM", "Btn", "Click", "Ball", "Right", "Error", "Win", "Failed"})
    required.push_back(std::string("Audio/") + clip);
  // The manifest and the disk are checked separately, which tells a picture that was not listed
  // from one that was not written.
  for (const auto& path : required) {
    EXPECT_TRUE(manifest_.count(path)) << path << " is not in the manifest";
    EXPECT_TRUE(Tools::ResourceExists(root_, path)) << path << " has no file";
  }
}

TEST_F(GeneratedAssets, BallPicturesAreBallSizedAndDistinct) {
  std::set<std::string> contents;
  for (int s : {1, 2})
    for (int c = 0; c < 12; ++c) {
      const std::string path = "Sprite/ShiGuanGame/ShiGuan_Style" + std::to_string(s) + "_Ball" + std::to_string(c);
      PngInfo png = ReadPngHeader(Tools::ResourceFile(root_, path));
      EXPECT_GE(png.w, 90u) << path;
      EXPECT_LE(png.w, 130u) << path;
      EXPECT_EQ(png.w, png.h) << path;
      // The set keeps one copy of equal contents, so two styles of 12 balls must leave 24 entries.
      contents.insert(ReadFile(Tools::ResourceFile(root_, path)));
    }
  EXPECT_EQ(contents.size(), 24u) << "two ball pictures are identical";
}

TEST_F(GeneratedAssets, SilhouettesMatchTheirFragmentsInSize) {
  // The coverage count lays each silhouette exactly over its fragment, and the game's piece table
  // (corners, centres, markers) describes pictures of exactly these sizes.
  for (int i = 0; i < PuzzleGame::Scripts::kPieceCount; ++i) {
    PngInfo shape = ReadPngHeader(Tools::ResourceFile(root_, "Sprite/Puzzle/qiqiaoban_" + std::to_string(i)));
    const engine::Vec2 size = PuzzleGame::Scripts::PieceSize(i);
    EXPECT_EQ(shape.w, static_cast<unsigned>(size.x)) << "piece " << i;
    EXPECT_EQ(shape.h, static_cast<unsigned>(size.y)) << "piece " << i;
    for (int s = 0; s <= 4; ++s) {
      PngInfo frag = ReadPngHeader(
          Tools::ResourceFile(root_, "Sprite/Puzzle/Puzzle_Style" + std::to_string(s) + "_" + std::to_string(i)));
      EXPECT_EQ(frag.w, shape.w) << "piece " << i << " style " << s;
      EXPECT_EQ(frag.h, shape.h) << "piece " << i << " style " << s;
    }
  }
}

struct SoundCase {
  const char* clip;
  double minSec, maxSec;
  int pitch;  // +1 rising, -1 falling, 0 not checked
};

TEST_F(GeneratedAssets, SoundsHavePlausibleLengthsAndShapes) {
  const SoundCase cases[] = {
      {"Btn", 0.05, 1.5, 0},   {"Click", 0.05, 1.5, 0}, {"Ball", 0.05, 1.5, 0}, {"Right", 0.05, 1.5, 0},
      {"Error", 0.05, 1.5, 0}, {"Win", 0.3, 1.5, +1},   {"Failed", 0.3, 1.5, -1}, {"BGM", 8.0, 16.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Wav w = ReadWav(Tools::ResourceFile(root_, std::string("Audio/") + c.clip));
    // This must be fatal: the measurements below divide by the number of samples.
    ASSERT_TRUE(w.ok);
    EXPECT_GE(w.Seconds(), c.minSec);
    EXPECT_LE(w.Seconds(), c.maxSec);
    EXPECT_GT(Loudness(w.mono, 0, w.mono.size()), 0.02) << "silent";
    if (c.pitch != 0) {
      // Compare the first and last thirds of the audible part.
      size_t n = w.mono.size();
      // With 30000 samples this compares 0 to 10000 with 20000 to 30000. The 1.2 margin keeps
      // small wobbles from counting as a slope: from an early rate of 1000, a rising sound must
      // pass 1200 and a falling one must drop below about 833.
      double early = CrossingRate(w.mono, 0, n / 3, w.rate);
      double late = CrossingRate(w.mono, 2 * n / 3, n, w.rate);
      if (c.pitch > 0)
        EXPECT_GT(late, early * 1.2) << "does not rise";
      else
        EXPECT_LT(late, early / 1.2) << "does not fall";
    }
  }
}

TEST_F(GeneratedAssets, MusicLoopsWithoutAJump) {
  Wav w = ReadWav(Tools::ResourceFile(root_, "Audio/BGM"));
  ASSERT_TRUE(w.ok);
  ASSERT_GT(w.mono.size(), 1000u);
  // The step from the last sample back to the first must look like the music's ordinary steps.
  std::vector<double> steps;
  for (size_t i = 1; i < w.mono.size(); ++i) steps.push_back(std::abs(w.mono[i] - w.mono[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The step at 99.9 percent of the sorted list, not the largest, so a few sharp attacks don't
  // loosen the limit. With 441000 steps the index is 440559, which leaves the 440 biggest above
  // it.
  double usual = steps[steps.size() * 999 / 1000];
  double seam = std::abs(w.mono.front() - w.mono.back());
  EXPECT_LE(seam, 2 * usual) << "the loop point clicks";
  // And the loop must not start or end in silence (a gap on every repeat).
  EXPECT_GT(Loudness(w.mono, 0, 4410), 0.01);
  EXPECT_GT(Loudness(w.mono, w.mono.size() - 4410, w.mono.size()), 0.01);
}

TEST_F(GeneratedAssets, GeneratingAgainGivesTheSameBytes) {
  const fs::path exe = BuildDir() / "tools" / "assetgen" / "assetgen";
  ASSERT_TRUE(fs::exists(exe)) << exe;
  // The process id keeps test runs going on at the same time out of each other's directories.
  const fs::path again = fs::temp_directory_path() / ("assetgen_again_" + std::to_string(::getpid()));
  // The quotes hold paths with spaces together in the shell. Only standard output is discarded, so
  // error messages still show.
  const std::string cmd = "'" + exe.string() + "' --out '" + again.string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(Tools::LoadManifest(again.string()), manifest_);
  for (const auto& path : manifest_) {
    const std::string a = Tools::ResourceFile(root_, path), b = Tools::ResourceFile(again.string(), path);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files into the log.
    EXPECT_TRUE(ReadFile(a) == ReadFile(b)) << path << " differs between runs";
  }
  fs::remove_all(again);
}

TEST(AssetPaths, MapsEachKindToItsFile) {
  struct Case {
    const char* path;
    const char* file;  // relative to the root; empty when the path is refused
  };
  // The top folder decides the extension, except under GameConfig, where the path must already
  // carry .json after a name. The refused rows cover a bare or unknown folder, an empty path, a
  // leading slash, empty or dotted segments and backslashes.
  const Case cases[] = {
      {"Sprite/Hall/Hall_Busy_ShiGuan", "Sprite/Hall/Hall_Busy_ShiGuan.png"},
      {"Audio/BGM", "Audio/BGM.wav"},
      {"Material/Labyrinth_HintPath", "Material/Labyrinth_HintPath.json"},
      {"Prefabs/puzzle_level1", "Prefabs/puzzle_level1.json"},
      {"GameConfig/ShiGuanGameConfig.json", "GameConfig/ShiGuanGameConfig.json"},
      {"GameConfig/ShiGuanGameConfig", ""},
      {"GameConfig/.json", ""},
      {"Sprite", ""},
      {"Other/Thing", ""},
      {"", ""},
      {"/Sprite/Hall/X", ""},
      {"Sprite//X", ""},
      {"Sprite/../../etc/passwd", ""},
      {"Sprite/./X", ""},
      {"Sprite\\Hall\\X", ""},
  };
  for (const auto& c : cases) {
    const std::string got = Tools::ResourceFile("ROOT", c.path);
    EXPECT_EQ(got, *c.file ? std::string("ROOT/") + c.file : std::string()) << c.path;
  }
}

TEST(AssetPaths, ExistsAndManifestReadFromADirectory) {
  fs::path dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Sprite" / "Hall");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // checks read it.
  std::ofstream(dir / "Sprite" / "Hall" / "A.png") << "x";
  fs::create_directories(dir / "Audio" / "Folder.wav");  // a directory is not a clip
  // The list mixes both line endings, a blank line and an entry without a usable file. The names
  // must come back without the carriage return, and Audio/Folder must stay listed although
  // ResourceExists rejects it.
  std::ofstream(dir / "manifest.txt") << "Sprite/Hall/A\r\n\nAudio/Folder\n";
  const std::string root = dir.string();
  EXPECT_TRUE(Tools::ResourceExists(root, "Sprite/Hall/A"));
  EXPECT_FALSE(Tools::ResourceExists(root, "Sprite/Hall/B"));
  EXPECT_FALSE(Tools::ResourceExists(root, "Audio/Folder"));
  EXPECT_EQ(Tools::LoadManifest(root), (std::set<std::string>{"Audio/Folder", "Sprite/Hall/A"}));
  // The fixture's SetUp relies on this: a missing root shows up as an empty manifest.
  EXPECT_TRUE(Tools::LoadManifest((dir / "missing").string()).empty());
  fs::remove_all(dir);
}

}  // namespace
