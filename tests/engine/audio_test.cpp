// Tests of the sound layer: WAV lengths, source bookkeeping on the engine clock, silent and mixer backends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_info.h"
#include "engine/log.h"
#include "temp_dir_fixture.h"

namespace engine::audio {
namespace {

using engine_test::TempDir;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

struct WavShape {
  int rate = 44100;
  int channels = 1;
  int bits = 16;
  double seconds = 0.5;
  std::string extraChunk;       // a chunk placed between "fmt " and "data"
  int64_t claimedDataBytes = -1;  // what the data header says, if not the truth
};

// A PCM WAVE file of silence, built byte by byte.
std::vector<uint8_t> MakeWav(const WavShape& s) {
  const int block = s.channels * s.bits / 8;
  const uint32_t frames = static_cast<uint32_t>(std::lround(s.seconds * s.rate));
  const uint32_t dataBytes = frames * block;
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(s.channels));
  Put32(b, static_cast<uint32_t>(s.rate));
  Put32(b, static_cast<uint32_t>(s.rate * block));
  Put16(b, static_cast<uint16_t>(block));
  Put16(b, static_cast<uint16_t>(s.bits));
  if (!s.extraChunk.empty()) {
    PutTag(b, "LIST");
    Put32(b, static_cast<uint32_t>(s.extraChunk.size()));
    b.insert(b.end(), s.extraChunk.begin(), s.extraChunk.end());
    if (s.extraChunk.size() % 2) b.push_back(0);  // chunks are padded to even length
  }
  PutTag(b, "data");
  Put32(b, s.claimedDataBytes >= 0 ? static_cast<uint32_t>(s.claimedDataBytes) : dataBytes);
  b.insert(b.end(), dataBytes, s.bits == 8 ? 128 : 0);
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return b;
}

std::string WriteWav(const TempDir& dir, const std::string& name, const WavShape& s) {
  const std::string path = dir.File(name);
  const auto bytes = MakeWav(s);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

bool Mentions(const LogCapture& log, const std::string& part) {
  for (const LogLine& l : log.lines()) {
    if (l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

std::shared_ptr<AudioClip> Clip(double seconds) {
  WavShape s;
  s.rate = 8000;
  s.seconds = seconds;
  return AudioClip::FromWavBytes(MakeWav(s), "clip");
}

// ---- WAV headers

TEST(WavInfo, LengthComesFromTheHeader) {
  struct Case {
    WavShape shape;
    double seconds;
  };
  const Case cases[] = {
      {{44100, 1, 16, 0.5, "", -1}, 0.5},
      {{22050, 2, 8, 1.2, "", -1}, 1.2},
      {{48000, 2, 16, 0.1, "odd", -1}, 0.1},          // an odd-sized chunk before the samples
      {{8000, 1, 16, 1.0, "", 1 << 30}, 1.0},         // a header claiming more than the file holds
      {{8000, 1, 16, 1.0, "", 8000}, 0.5},            // a header claiming less: only that is played
      {{8000, 1, 16, 0.0, "", -1}, 0.0},
  };
  for (const Case& c : cases) {
    const auto bytes = MakeWav(c.shape);
    const auto info = ParseWavHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(info.has_value()) << c.shape.rate;
    EXPECT_NEAR(info->seconds(), c.seconds, 1e-9) << c.shape.rate;
    EXPECT_EQ(info->channels, c.shape.channels);
  }
}

TEST(WavInfo, RejectsWhatIsNotAWave) {
  auto good = MakeWav({});
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20));  // cut inside "fmt "
  auto noRiff = good;
  noRiff[0] = 'X';
  bad.push_back(noRiff);
  auto zeroRate = good;
  zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
  bad.push_back(zeroRate);
  auto noData = good;
  noData[36] = 'x';  // "data" renamed: the samples are an unknown chunk and the file ends
  bad.push_back(noData);
  for (const auto& b : bad) EXPECT_FALSE(ParseWavHeader(b.data(), b.size()).has_value());
}

TEST(AudioClip, LoadsAFileAndReportsItsLength) {
  TempDir dir;
  const std::string path = WriteWav(dir, "Btn.wav", {22050, 2, 16, 0.6, "", -1});
  auto clip = AudioClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.6, 1e-9);
  EXPECT_EQ(clip->name(), path);
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_EQ(AudioClip::Load(dir.File("missing.wav")), nullptr);
  std::ofstream(dir.File("text.wav")) << "not a sound";
  EXPECT_EQ(AudioClip::Load(dir.File("text.wav")), nullptr);
  Log::SetEcho(true);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

// ---- Sources on the engine clock

TEST(AudioSource, OneShotPlaysForItsLengthThenStops) {
  auto device = AudioDevice::CreateSilent();
  AudioSource s(*device);
  s.setClip(Clip(0.5));
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  device->Tick(0.2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2, 1e-9);
  device->Tick(0.25);
  EXPECT_TRUE(s.isPlaying());
  device->Tick(0.05);  // exactly the length
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
  EXPECT_TRUE(s.HasClip());
}

TEST(AudioSource, PauseHoldsThePositionAndPlayOrUnPauseContinue) {
  auto device = AudioDevice::CreateSilent();
  AudioSource s(*device);
  s.setClip(Clip(1.0));
  s.Play();
  device->Tick(0.3);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  device->Tick(5.0);
  EXPECT_NEAR(s.time(), 0.3, 1e-9);
  s.UnPause();
  device->Tick(0.2);
  EXPECT_NEAR(s.time(), 0.5, 1e-9);
  s.Pause();
  s.Play();  // like UnPause for a paused source
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5, 1e-9);
  s.Play();  // a playing source starts over
  EXPECT_EQ(s.time(), 0);
  device->Tick(0.99);
  EXPECT_TRUE(s.isPlaying());
  device->Tick(0.02);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, AnIdleLoopWaitsOnlyUntilTheNextPlayingClipEnds) {
  auto device = AudioDevice::CreateSilent();
  EXPECT_TRUE(std::isinf(device->SecondsToNextEnd()));
  AudioSource shortOne(*device), longOne(*device);
  shortOne.setClip(Clip(0.5));
  longOne.setClip(Clip(2.0));
  longOne.Play();
  shortOne.Play();
  device->Tick(0.2);
  EXPECT_NEAR(device->SecondsToNextEnd(), 0.3, 1e-9);
  // Slept until then, one tick of the whole time ends it exactly as frames would.
  device->Tick(device->SecondsToNextEnd());
  EXPECT_FALSE(shortOne.isPlaying());
  EXPECT_NEAR(device->SecondsToNextEnd(), 1.5, 1e-9);
  longOne.Pause();  // a paused clip does not end
  EXPECT_TRUE(std::isinf(device->SecondsToNextEnd()));
}

TEST(AudioSource, StopAndClipChangesEndPlayback) {
  auto device = AudioDevice::CreateSilent();
  AudioSource s(*device);
  auto clip = Clip(1.0);
  s.setClip(clip);
  s.Play();
  device->Tick(0.4);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
  EXPECT_EQ(s.time(), 0);
  s.Play();
  s.Pause();
  s.UnPause();
  s.setClip(clip);  // the same clip again changes nothing
  EXPECT_TRUE(s.isPlaying());
  s.setClip(nullptr);
  EXPECT_FALSE(s.HasClip());
  EXPECT_FALSE(s.isPlaying());
  s.Play();  // nothing to play
  EXPECT_FALSE(s.isPlaying());
  s.UnPause();
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, LoopKeepsPlayingAndWrapsTheTime) {
  auto device = AudioDevice::CreateSilent();
  AudioSource s(*device);
  s.setClip(Clip(0.5));
  s.setLoop(true);
  s.Play();
  for (int i = 0; i < 7; ++i) device->Tick(0.1);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2, 1e-9);
  s.setLoop(false);  // the current pass is the last
  device->Tick(0.29);
  EXPECT_TRUE(s.isPlaying());
  device->Tick(0.02);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, VolumeIsClamped) {
  auto device = AudioDevice::CreateSilent();
  AudioSource s(*device);
  EXPECT_EQ(s.volume(), 1);
  for (auto [in, out] : {std::pair{0.5f, 0.5f}, {1.7f, 1.0f}, {-2.0f, 0.0f}, {0.0f, 0.0f}}) {
    s.setVolume(in);
    EXPECT_EQ(s.volume(), out) << in;
  }
}

TEST(AudioSource, SourcesAndDeviceMayDieInEitherOrder) {
  auto device = AudioDevice::CreateSilent();
  auto early = std::make_unique<AudioSource>(*device);
  AudioSource* late = new AudioSource(*device);
  late->setClip(Clip(1.0));
  late->Play();
  early.reset();
  device->Tick(0.1);
  device.reset();
  late->Stop();  // still answers, with no device behind it
  EXPECT_FALSE(late->isPlaying());
  delete late;
}

TEST(AudioDevice, HeadlessNeverOpensSdlAudio) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "SDL audio was opened by an earlier test";
  auto device = AudioDevice::Create(true);
  EXPECT_TRUE(device->silent());
  AudioSource s(*device);
  s.setClip(Clip(0.1));
  s.Play();
  device->Tick(0.05);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The same script on both backends must give the same playing states at every step.
std::vector<int> Script(AudioDevice& device) {
  std::vector<int> states;
  AudioSource music(device), a(device), b(device);
  music.setClip(Clip(0.3));
  music.setLoop(true);
  a.setClip(Clip(0.25));
  b.setClip(Clip(0.4));
  music.Play();
  a.Play();
  for (int step = 0; step < 12; ++step) {
    if (step == 2) b.Play();
    if (step == 4) a.Pause();
    if (step == 6) a.UnPause();
    if (step == 9) b.Stop();
    device.Tick(0.05);
    states.push_back(music.isPlaying() * 4 + a.isPlaying() * 2 + b.isPlaying());
  }
  return states;
}

TEST(AudioDevice, MixerTimingMatchesTheSilentBackend) {
  auto mixer = AudioDevice::Create(false, 2);  // two voices for three sources: the third plays silently
  if (mixer->silent()) GTEST_SKIP() << "no sound device, not even SDL's dummy driver";
  LogCapture log;
  Log::SetEcho(false);
  const auto withSound = Script(*mixer);
  Log::SetEcho(true);
  EXPECT_TRUE(Mentions(log, "voices busy"));
  mixer.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closing the device releases SDL audio
  auto silent = AudioDevice::CreateSilent();
  EXPECT_EQ(withSound, Script(*silent));
}

TEST(AudioDevice, LoadClipPreparesAndReportsMissingFiles) {
  TempDir dir;
  auto device = AudioDevice::Create(false);
  auto clip = device->LoadClip(WriteWav(dir, "Win.wav", {}));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5, 1e-9);
  AudioSource s(*device);
  s.setClip(clip);
  s.Play();
  device->Tick(0.6);
  EXPECT_FALSE(s.isPlaying());
  LogCapture log;
  Log::SetEcho(false);
  EXPECT_EQ(device->LoadClip(dir.File("none.wav")), nullptr);
  Log::SetEcho(true);
  EXPECT_TRUE(Mentions(log, "none.wav"));
}

// At the process's end the device is left open for the OS, so nothing waits for it to drain; the
// sounds still playing are stopped first, so the mixer's thread never reads a freed clip.
TEST(AudioDeviceDeathTest, LeftToExitStopsSoundsAndKeepsTheDeviceOpen) {
  if (AudioDevice::Create(false)->silent()) GTEST_SKIP() << "no sound device, not even SDL's dummy driver";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto device = AudioDevice::Create(false, 2);
        TempDir dir;
        auto clip = device->LoadClip(WriteWav(dir, "Loop.wav", {}));
        {
          AudioSource s(*device);
          s.setClip(clip);
          s.setLoop(true);
          s.Play();
          device->Tick(0.05);
          LeaveDeviceToExit();
          s.Stop();
        }
        device.reset();
        clip.reset();  // freed while the device's thread still runs
        const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;  // closing would have released it
        SDL_Delay(60);  // a few of the thread's buffers, mixed after the clip is gone
        std::exit(open ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine::audio
