// Tests of the libraries opened when first needed: the loader itself, and the game without each of them.
#include "engine/lazy_library.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_library.h"
#include "engine/curl_library.h"
#include "engine/gfx/image_library.h"
#include "engine/gfx/picture_file.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"
#include "engine/web.h"
#include "temp_dir_fixture.h"
#include "web_fixture.h"

#define QOI_NO_STDIO
#include <qoi.h>

namespace engine {
namespace {

using engine_test::ReadFile;
using engine_test::TempDir;
using engine_test::TestHttpServer;
using engine_test::TestRoute;
using engine_test::WriteFile;

// Checks the loader that opens shared libraries on first use, then runs downloads, sound and
// picture decoding with their library missing. Absent points a loader at a file name that does not
// exist and puts the loader's own list back when its scope ends, so one test can see the failure
// and the recovery in the same process. LogCapture and Errors count the error lines, because a
// missing library should be reported once however many calls need it. The loader's own tests use
// zlib through ZApi and BindZ.
constexpr const char* kAbsent = "libmindloft-absent.so.0";

// Points a library at a file that does not exist for the life of the guard, then back at its own.
template <class Api>
class Absent {
 public:
  // The guard keeps a reference, so the library must outlive it. It has to be created before the
  // call under test, because that call may be the one that triggers loading.
  explicit Absent(LazyLibrary<Api>& library) : library_(library) { library_.SetFilesForTest({kAbsent}); }
  // An empty list means the loader's own files again, not a loader without files.
  ~Absent() { library_.SetFilesForTest({}); }

 private:
  LazyLibrary<Api>& library_;
};

// Returns the error lines that contain the given text, so a test can check both how often
// something was said and what it said.
std::vector<std::string> Errors(const LogCapture& log, const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : log.Texts(LogLevel::Error))
    if (line.find(text) != std::string::npos) out.push_back(line);
  return out;
}

// zlib stands in for an optional library: it is loaded in every run anyway.
struct ZApi {
  const char* (*version)() = nullptr;
};
// BindZ has a fixed signature, so the symbol to look up reaches it through this global. It must be
// set before the Get that loads the library.
const char* g_zSymbol = "zlibVersion";
void BindZ(void* handle, ZApi& api, std::string& missing) {
  // A symbol that is not found ends up in missing, and the loader's error then lists it, as the
  // third case below expects.
  api.version = reinterpret_cast<const char* (*)()>(FindLibrarySymbol(handle, g_zSymbol, missing));
}

TEST(LazyLibrary, OpensTheFirstFileThatLoadsAndNamesWhatIsMissing) {
  struct Case {
    std::vector<std::string> files;
    const char* symbol;
    bool loads;
    std::string errorHas;
  };
  // The second case tries the absent file, fails, and goes on to libz.so.1, which loads with an
  // empty error. The third opens the file but lacks the function, which counts as a failed load
  // just like a missing file.
  const Case cases[] = {
      {{kAbsent}, "zlibVersion", false, kAbsent},
      {{kAbsent, "libz.so.1"}, "zlibVersion", true, ""},
      {{"libz.so.1"}, "mindloft_no_such_function", false, "missing functions: mindloft_no_such_function"},
      {{}, "zlibVersion", false, "no library file named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol + std::string(" from ") + (c.files.empty() ? "nothing" : c.files.back()));
    g_zSymbol = c.symbol;
    LazyLibrary<ZApi> z("zlib", "compression is off", c.files, &BindZ);
    LogCapture log;
    Log::SetEcho(false);
    const ZApi* first = z.Get();
    // The second call must give the same answer as the first, and after a failure it must not log
    // again.
    const ZApi* again = z.Get();
    Log::SetEcho(true);
    EXPECT_EQ(first, again);
    if (c.loads) {
      ASSERT_NE(first, nullptr);
      // Calling through the pointer shows that it was bound to the real function; zlib's version
      // text starts with "1.".
      EXPECT_EQ(std::strncmp(first->version(), "1.", 2), 0);
      EXPECT_EQ(z.error(), "");
      EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
      continue;
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(z.error().find(c.errorHas), std::string::npos) << z.error();
    // Said once, with the consequence, however often it is asked for.
    const auto said = Errors(log, "zlib cannot be loaded");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.errorHas), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("compression is off"), std::string::npos) << said[0];
  }
  // The symbol is put back because the next test binds through the same global.
  g_zSymbol = "zlibVersion";
}

TEST(LazyLibrary, PrefetchLoadsOnAHelperThreadAndTheSeamLoadsAgain) {
  LazyLibrary<ZApi> z("zlib", "compression is off", {"libz.so.1"}, &BindZ);
  z.Prefetch();
  // Get must return the finished table even when it is called straight after Prefetch, while the
  // helper thread may still be loading.
  const ZApi* prefetched = z.Get();
  ASSERT_NE(prefetched, nullptr);
  z.Prefetch();  // already there: nothing more starts
  {
    LogCapture log;
    Log::SetEcho(false);
    // Changing the file list drops the earlier result, so the next Get loads again and fails here,
    // although the same loader had already succeeded.
    z.SetFilesForTest({kAbsent});
    EXPECT_EQ(z.Get(), nullptr);
    Log::SetEcho(true);
    EXPECT_EQ(Errors(log, kAbsent).size(), 1u);
  }
  // A table handed out earlier still works after the seam moved the loader.
  EXPECT_EQ(std::strncmp(prefetched->version(), "1.", 2), 0);
  z.SetFilesForTest({});
  const ZApi* back = z.Get();
  ASSERT_NE(back, nullptr);
  // The library loaded again gives the same function address as the table from before the change.
  EXPECT_EQ(back->version, prefetched->version);
}

TEST(OptionalLibraries, WithoutLibcurlDownloadsAndRequestsFailAsOffline) {
  TestHttpServer server;
  TempDir dir;
  server.Route("/t.json", TestRoute{200, "fresh"});
  const std::string path = dir.File("t.json");
  // The old content lets the test tell a file left alone from one that was replaced or emptied.
  WriteFile(path, "old");
  {
    Absent<CurlApi> absent(CurlLibrary());
    LogCapture log;
    Log::SetEcho(false);
    const WebResult r = Web::DownloadFile(server.Url("/t.json"), path, 2);
    std::optional<WebResult> async;
    // The callback writes to async by reference, so that variable must live until the result has
    // been delivered.
    Web::GetAsync(server.Url("/t.json"), 2, [&](const WebResult& a) { async = a; });
    // Results are collected by waiting and pumping in turn. The limit of 100 rounds makes a lost
    // result fail the check below instead of hanging the run.
    for (int i = 0; i < 100 && !async; ++i) {
      Web::WaitForCompleted(0.05);
      Web::PumpCompleted();
    }
    Log::SetEcho(true);
    EXPECT_FALSE(r.ok);
    // Status 0 means that no HTTP answer was received, and the request count below confirms that
    // the server was not contacted.
    EXPECT_EQ(r.httpStatus, 0);
    EXPECT_NE(r.error.find("libcurl cannot be loaded"), std::string::npos) << r.error;
    ASSERT_TRUE(async.has_value());
    EXPECT_FALSE(async->ok);
    EXPECT_NE(async->error.find(kAbsent), std::string::npos) << async->error;
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"t.json"});  // no temporary file left behind
    // Two requests failed, but the missing library is reported once.
    EXPECT_EQ(Errors(log, "libcurl cannot be loaded").size(), 1u);
    // A request that fails for lack of the library must still be taken off the pending count.
    EXPECT_EQ(Web::Pending(), 0);
  }
  // With the library found again, both kinds of request work in the same run.
  const WebResult r = Web::DownloadFile(server.Url("/t.json"), path, 2);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFile(path), "fresh");
  std::optional<WebResult> async;
  Web::GetAsync(server.Url("/t.json"), 2, [&](const WebResult& a) { async = a; });
  for (int i = 0; i < 100 && !async; ++i) {
    Web::WaitForCompleted(0.05);
    Web::PumpCompleted();
  }
  ASSERT_TRUE(async.has_value());
  EXPECT_TRUE(async->ok) << async->error;
  EXPECT_EQ(async->body, "fresh");
}

TEST(OptionalLibraries, WithoutSdlMixerTheSoundFallsBackToSilent) {
  {
    Absent<audio::MixerApi> absent(audio::MixerLibrary());
    LogCapture log;
    Log::SetEcho(false);
    auto device = audio::AudioDevice::Create(false);
    Log::SetEcho(true);
    EXPECT_TRUE(device->silent());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // nothing was opened for a backend that cannot exist
    const auto said = Errors(log, "SDL2_mixer cannot be loaded");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(kAbsent), std::string::npos) << said[0];
  }
  // This checks that the real library loads before the device is created, so a failure here shows
  // the loader's own error.
  ASSERT_NE(audio::MixerLibrary().Get(), nullptr) << audio::MixerLibrary().error();
  auto device = audio::AudioDevice::Create(false);
  if (device->silent()) GTEST_SKIP() << "no sound device, not even SDL's dummy driver";
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(OptionalLibraries, WithoutSdlImageOnlyTheGamesOwnPicturesDecode) {
  TempDir dir;
  // Two pixels of four bytes each: opaque red, then a green at alpha 128.
  const uint8_t px[2 * 4] = {255, 0, 0, 255, 10, 200, 30, 128};
  // SDL does not copy these pixels, so px must outlive the surface. The pitch of 8 is two pixels
  // times four bytes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px), 2, 1, 32, 8, SDL_PIXELFORMAT_RGBA32);
  const std::string png = dir.File("pic.png"), qoi = dir.File("twin.qoi");
  // The PNG is written through SDL_image directly, before the guard hides that library from the
  // loader.
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  SDL_FreeSurface(s);
  const qoi_desc desc{2, 1, 4, QOI_SRGB};
  int size = 0;
  void* bytes = qoi_encode(px, &desc, &size);
  WriteFile(qoi, std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)));
  // qoi_encode allocates its result with malloc, so it is freed here once the file is written.
  std::free(bytes);
  const std::string pngBytes = ReadFile(png);
  const std::vector<uint8_t> want(px, px + sizeof px);
  {
    Absent<gfx::ImageApi> absent(gfx::ImageLibrary());
    LogCapture log;
    Log::SetEcho(false);
    EXPECT_EQ(gfx::DecodePicture(png), nullptr);
    std::string error;
    EXPECT_EQ(gfx::DecodePictureBytes(pngBytes.data(), pngBytes.size(), error), nullptr);
    auto shown = gfx::Texture::LoadPNG(png);
    ASSERT_NE(shown, nullptr);
    const std::vector<uint8_t> rgba = shown->RGBA();
    Log::SetEcho(true);
    EXPECT_NE(error.find("SDL2_image cannot be loaded"), std::string::npos) << error;
    EXPECT_EQ(rgba, std::vector<uint8_t>(8, 0));  // shown transparent, as any undecodable picture
    EXPECT_EQ(Errors(log, "cannot decode " + png).size(), 1u);
    // Three attempts needed the library, and they share one report.
    EXPECT_EQ(Errors(log, "SDL2_image cannot be loaded").size(), 1u);
    // The game's own pictures need no library.
    EXPECT_EQ(gfx::Texture::LoadPNG(qoi)->RGBA(), want);
  }
  // Now the PNG decodes to the exact source bytes, including the half-transparent pixel, whose
  // colour is not scaled by its alpha.
  EXPECT_EQ(gfx::Texture::LoadPNG(png)->RGBA(), want);
  std::string error;
  SDL_Surface* fromBytes = gfx::DecodePictureBytes(pngBytes.data(), pngBytes.size(), error);
  ASSERT_NE(fromBytes, nullptr) << error;
  EXPECT_EQ(fromBytes->w, 2);
  EXPECT_EQ(fromBytes->h, 1);
  // The caller owns the surface returned by DecodePictureBytes and must free it.
  SDL_FreeSurface(fromBytes);
}

}  // namespace
}  // namespace engine
