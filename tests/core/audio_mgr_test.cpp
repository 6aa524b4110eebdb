// The music source and the pool of ten effect sources.
#include <gtest/gtest.h>

#include "core/AudioMgr.h"
#include "core/GameSettingMgr.h"
#include "core/ResMgr.h"
#include "core/Util.h"
#include "core/framework_fixture.h"
#include "engine/log.h"

using namespace Core;

namespace {
// Runs the audio manager against a simulated world clock. The fixture brings up the framework,
// initialises the manager and loads clips from the Audio/ folder; the tests then move time with
// fw.world and read the counts, volumes and log lines that result. fw is declared before audio, so
// the framework is up when the manager reference is fetched. The vibration and pause tests use the
// same fixture because they depend on that clock too.
struct AudioTest : ::testing::Test {
  testing_support::Framework fw;
  AudioMgr& audio = ZefGL::AudioMgr();
  AudioTest() { audio.OnInit(); }
  AudioMgr::ClipPtr Clip(const char* name) { return ZefGL::ResMgr().Load<engine::audio::AudioClip>(std::string("Audio/") + name); }
};
}  // namespace

TEST_F(AudioTest, EleventhEffectIsDroppedUntilOneEnds) {
  engine::LogCapture log;
  auto clip = Clip("Win");
  ASSERT_GT(clip->length(), 0.2);
  int ended = 0;
  // Ten plays take idleCount from 10 to 0, so the next request finds no free source. It must log
  // that and run neither of its callbacks, which is why ended stops at 10 below.
  for (int i = 0; i < 10; ++i) audio.PlayEffectAudio(clip, 1, nullptr, [&] { ++ended; });
  EXPECT_EQ(audio.idleCount(), 0u);
  bool lengthSeen = false;
  audio.PlayEffectAudio(clip, 1, [&](float) { lengthSeen = true; }, [&] { ++ended; });
  EXPECT_TRUE(log.Contains("播放失败,EffectSource无空闲"));
  EXPECT_FALSE(lengthSeen);
  fw.world.Advance(clip->length() + 0.05);
  EXPECT_EQ(ended, 10);
  EXPECT_EQ(audio.idleCount(), 10u);
  audio.PlayEffectAudio(clip);
  EXPECT_EQ(audio.workCount(), 1u);
}

TEST_F(AudioTest, EffectVolumeScalesAndFollowsTheMaster) {
  auto clip = Clip("Btn");
  audio.SetEffectVolume(0.5f);
  audio.PlayEffectAudio(clip, 1);
  auto* src = audio.playing().front().get();
  EXPECT_FLOAT_EQ(src->source().volume(), 0.5f);
  audio.SetEffectVolume(1);
  EXPECT_FLOAT_EQ(src->source().volume(), 1);  // the scale is not kept
  // The master volumes are clamped to 0..1 when set: 1.7 reads back as 1, and -2 for the effects
  // reads back as 0.
  audio.SetBGMVolume(1.7f);
  EXPECT_FLOAT_EQ(audio.BGMVolume(), 1);
  audio.SetEffectVolume(-2);
  EXPECT_FLOAT_EQ(audio.EffectVolume(), 0);
}

TEST_F(AudioTest, StopAllEffectReturnsSourcesWithoutCallbacks) {
  auto clip = Clip("Win");
  int ended = 0;
  for (int i = 0; i < 4; ++i) audio.PlayEffectAudio(clip, 1, nullptr, [&] { ++ended; });
  audio.StopAllEffect();
  EXPECT_EQ(audio.workCount(), 0u);
  EXPECT_EQ(audio.idleCount(), 10u);
  // Time runs past the clip's length, so an end callback still pending after the stop would show
  // up here.
  fw.world.Advance(clip->length() + 0.5);
  EXPECT_EQ(ended, 0);
}

TEST_F(AudioTest, MusicLoopsPausesAndResumes) {
  audio.PlayBgAudio("BGM", EAudioSuffix::mp3, true);
  fw.world.Frames(2);
  auto& bg = audio.bgSource()->source();
  ASSERT_TRUE(bg.HasClip());
  EXPECT_TRUE(bg.isPlaying());
  EXPECT_TRUE(bg.loop());
  EXPECT_FLOAT_EQ(bg.volume(), 0.7f);
  audio.PauseBgAudio();
  EXPECT_FALSE(bg.isPlaying());
  audio.ResumeBgAudio();
  EXPECT_TRUE(bg.isPlaying());
  audio.StopBgAudio();
  EXPECT_FALSE(bg.HasClip());
  audio.ResumeBgAudio();  // nothing to resume: nothing happens
  EXPECT_FALSE(bg.isPlaying());
}

TEST_F(AudioTest, MissingClipIsSilent) {
  engine::LogCapture log;
  audio.PlayEffectAudio("NoSuchSound");
  fw.world.Frames(2);
  EXPECT_EQ(audio.workCount(), 0u);
  EXPECT_TRUE(log.Contains("资源路径错误,Path=Audio/NoSuchSound"));
}

TEST_F(AudioTest, ErrorVibratorPulsesTwiceAndOnlyWhenOn) {
  Util::ErrorVibrator();
  // One pulse has gone out by 0.09 s and the second by 0.11 s, which pins the gap between them to
  // that window.
  fw.world.Advance(0.09);
  EXPECT_EQ(engine::DeviceSdk::Calls().size(), 1u);
  fw.world.Advance(0.02);
  ASSERT_EQ(engine::DeviceSdk::Calls().size(), 2u);
  EXPECT_EQ(engine::DeviceSdk::Calls()[1]["method"], "vibrator");
  EXPECT_EQ(engine::DeviceSdk::Calls()[1]["args"], nlohmann::json::array({70}));
  ZefGL::GameSettingMgr().SetIsVibrator(false);
  Util::ErrorVibrator();
  Util::RightVibrator();
  fw.world.Advance(0.2);
  EXPECT_EQ(engine::DeviceSdk::Calls().size(), 2u);
}

TEST_F(AudioTest, PauseStopsGameTime) {
  bool fired = false;
  fw.world.scheduler().After(nullptr, 0.1, [&] { fired = true; });
  ZefGL::GameSettingMgr().Pause();
  fw.world.Advance(1);
  EXPECT_FALSE(fired);
  ZefGL::GameSettingMgr().Resume();
  fw.world.Advance(0.1);
  EXPECT_TRUE(fired);
}
