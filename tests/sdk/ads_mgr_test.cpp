// The ads manager's start-up, first-open and next-day reports, the early-call queue, failures, and the ad SDK's messages.
#include <gtest/gtest.h>

#include <fstream>

#include "core/AudioMgr.h"
#include "core/records_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/sound.h"

using testing_support::LocalTime;
using ZefSDK::AdsManager;
using nlohmann::json;

namespace {

// Launches are run at chosen local times and checked by what they leave in the SDK call record,
// the settings store and the log. A launch starts with a fresh call record but keeps the store, so
// a second launch shows what the first one saved. A test that wants the ad bridge adds it before
// launching; without it the ad start is skipped and the other steps still run. The later tests
// send text messages from the device SDK to the bridge and watch which handler lists, log lines
// and music changes follow.
struct AdsMgrTest : ::testing::Test {
  testing_support::Records fw;
  engine::SettingsStore& store = fw.store.store();

  // Flattens the record to bare method names in call order, so one comparison checks both which
  // calls were made and their sequence; the classes they went to are not compared.
  static std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (const auto& c : engine::DeviceSdk::Calls()) out.push_back(c["method"].get<std::string>());
    return out;
  }
  // Counts the attribution events of the latest launch, not of the whole test. The cast gives a
  // signed number that compares directly with the int counts in the tables.
  static int AdjustEvents() { return static_cast<int>(testing_support::Records::CallsOf("logAdjustEvent").size()); }
};

TEST_F(AdsMgrTest, FirstLaunchStartsTheSdksAndReportsTheFirstOpening) {
  fw.AddAdsBridge();
  engine::LogCapture log;
  fw.Launch(LocalTime(2024, 3, 15, 10, 0, 0));
  // The order matters here: analytics gets the application context before it starts, and it is
  // running before the attribution and ad SDKs are started and before the opening is reported.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"instance", "getApplicationContext", "initThinkingData",
                                                 "setThinkingDataUserProperty", "initSdk", "initAds",
                                                 "logThinkingDataEvent", "setThinkingDataUserProperty"}));
  const auto init = fw.CallsOf("initThinkingData").at(0);
  EXPECT_EQ(init["args"][0], (json{{"object", "android.app.Application"}}));
  EXPECT_EQ(init["args"][1], Core::Settings::Current().analyticsAppId);
  // The event's dictionary crosses to the SDK as JSON text, so the expected second argument is a
  // dumped string and not a nested object.
  EXPECT_EQ(fw.CallsOf("logThinkingDataEvent").at(0)["args"],
            (json{"app_open", json{{"name", "mindo"}}.dump()}));
  // The two property calls stand on either side of the opening event: in_day goes out right after
  // analytics starts, in_date after app_open.
  EXPECT_EQ(fw.JsonArgsOf("setThinkingDataUserProperty", 0),
            (std::vector<json>{{{"in_day", 1}}, {{"in_date", "2024-03-15 10:00:00"}}}));
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 10:00:00");
  EXPECT_EQ(store.GetString("FirstLaunchDate"), "2024-03-15 10:00:00");
  // This flag belongs to the next-day report, which a first launch must not mark as done.
  EXPECT_FALSE(store.HasKey("SetFirstLaunchDate"));
  EXPECT_EQ(AdjustEvents(), 0);
  EXPECT_TRUE(log.Contains("初始化广告"));
  // The attribution SDK starts in production mode with an empty tracker; its token and secret are
  // in no record.
  EXPECT_EQ(fw.CallsOf("initSdk").at(0)["args"], (json{"***", "***", "***", "***", "***", "***", true, ""}));

  // Eight hours later on the same date, in_day goes from 1 to 2, so it does not count calendar
  // days. The stored opening date must keep its first value.
  fw.Launch(LocalTime(2024, 3, 15, 18));
  EXPECT_EQ(fw.JsonArgsOf("setThinkingDataUserProperty", 0), (std::vector<json>{{{"in_day", 2}}}));  // no in_date
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 10:00:00");
}

// One history of launches that share a store. Entry i of both lists describes the same launch, so
// they must have equal length.
struct RetainCase {
  const char* label;
  std::vector<Core::Clock::TimePoint> launches;
  std::vector<int> adjustEvents;  // attribution events sent by each launch
};

// The rule goes by calendar date, not by elapsed hours: two seconds across midnight count as a
// return, while 22 hours within one date do not. The comparison is with the first launch, not the
// latest one, so launches on days 0, 2 and 3 send nothing, although day 3 follows day 2.
TEST_F(AdsMgrTest, TheNextDayReturnIsReportedOnceAndNeverAfterAGap) {
  const RetainCase cases[] = {
      {"next day, then again that day", {LocalTime(2024, 3, 15), LocalTime(2024, 3, 16, 8), LocalTime(2024, 3, 16, 20)},
       {0, 1, 0}},
      {"just after midnight", {LocalTime(2024, 3, 15, 23, 59, 59), LocalTime(2024, 3, 16, 0, 0, 1)}, {0, 1}},
      {"same day only", {LocalTime(2024, 3, 15, 1), LocalTime(2024, 3, 15, 23)}, {0, 0}},
      {"two days later, then the day after", {LocalTime(2024, 3, 15), LocalTime(2024, 3, 17), LocalTime(2024, 3, 18)},
       {0, 0, 0}},
      {"same day number of the next month", {LocalTime(2024, 3, 15), LocalTime(2024, 4, 15)}, {0, 0}},
      {"over a month's end", {LocalTime(2024, 3, 31, 22), LocalTime(2024, 4, 1, 7)}, {0, 1}},
      {"over a year's end", {LocalTime(2024, 12, 31, 23), LocalTime(2025, 1, 1, 0, 30)}, {0, 1}},
      {"next day, then a day later", {LocalTime(2024, 3, 15), LocalTime(2024, 3, 16), LocalTime(2024, 3, 17)},
       {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Makes the case begin as a first launch. Otherwise the first-launch date and the flag left by
    // the case before would decide the result.
    store.DeleteAll();
    std::vector<int> sent;
    for (const auto& t : c.launches) {
      // A new capture for each launch keeps a token logged by an earlier launch from satisfying
      // the check below.
      engine::LogCapture log;
      fw.Launch(t);
      sent.push_back(AdjustEvents());
      if (sent.back() > 0) {
        const std::string token = Core::Settings::Current().adjustNextDayToken;
        EXPECT_EQ(fw.CallsOf("logAdjustEvent").at(0)["args"], json{token});
        EXPECT_TRUE(log.Contains("Adjust Event:" + token));
        // The flag is stored in the launch that sends the event, so a later launch on the same
        // date finds it set; the first case therefore expects 0, 1, 0.
        EXPECT_EQ(store.GetInt("SetFirstLaunchDate"), 1);
      }
      // The first launch's date stays what it was.
      EXPECT_EQ(store.GetString("FirstLaunchDate"), Core::Clock::Format(Core::Clock::ToLocal(c.launches[0])));
    }
    // Comparing whole lists shows which launch sent the event, not just how many were sent: 0, 1,
    // 0 differs from 0, 0, 1.
    EXPECT_EQ(sent, c.adjustEvents);
  }
}

TEST_F(AdsMgrTest, AFirstLaunchDateInAnotherFormIsReadAndRewrittenInTheFixedForm) {
  store.SetString("FirstLaunchDate", "3/14/2024 9:30:00 PM");  // an older build's default form
  fw.Launch(LocalTime(2024, 3, 15, 7));
  // The converted value already counts in this launch: an opening the evening before makes this
  // morning the next day, so one event is sent.
  EXPECT_EQ(AdjustEvents(), 1);
  // 9:30 PM must become 21:30; a reader that dropped the PM mark would store 09:30 and still pass
  // the event check above.
  EXPECT_EQ(store.GetString("FirstLaunchDate"), "2024-03-14 21:30:00");
}

// A date that cannot be parsed must not be overwritten or end the launch. Just the next-day check
// is given up, with no event sent and no flag set.
TEST_F(AdsMgrTest, AnUnreadableFirstLaunchDateIsKeptAndTheCheckIsSkipped) {
  store.SetString("FirstLaunchDate", "Donnerstag, 14. März 2024");
  engine::LogCapture log;
  EXPECT_NO_THROW(fw.Launch(LocalTime(2024, 3, 15, 7)));
  EXPECT_EQ(store.GetString("FirstLaunchDate"), "Donnerstag, 14. März 2024");
  EXPECT_EQ(AdjustEvents(), 0);
  EXPECT_FALSE(store.HasKey("SetFirstLaunchDate"));
  const auto errors = log.Texts(engine::LogLevel::Error);
  // Searches the errors instead of expecting exactly one, because this launch has no ad bridge and
  // that logs an error of its own.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e == "FirstLaunchDate无法读取,跳过次日留存检查: \"Donnerstag, 14. März 2024\"";
  }));
  // The steps before it ran.
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 07:00:00");
  EXPECT_EQ(fw.CallsOf("logThinkingDataEvent").size(), 1u);
}

TEST_F(AdsMgrTest, AHugeOrForgedFirstLaunchDateReachesTheLogAsOneShortLine) {
  // Two different hazards for a log line: 20 * 1024 * 1024 = 20,971,520 characters of plain
  // digits, and a short value whose line break and escape character could pass for a separate
  // entry or control a terminal.
  for (const std::string& stored : {std::string(20 * 1024 * 1024, '7'), std::string("x\n[info] Adjust Event:r7k2pa\x1b[2J")}) {
    store.SetString("FirstLaunchDate", stored);
    engine::LogCapture log;
    fw.Launch(LocalTime(2024, 3, 15, 7));
    EXPECT_EQ(store.GetString("FirstLaunchDate"), stored);  // kept as it was
    size_t quoted = 0;
    for (const auto& l : log.lines()) {
      // The limit is in bytes, as std::string counts them, so each Chinese character in the
      // message uses three of the 300 in UTF-8.
      EXPECT_LT(l.text.size(), 300u);
      EXPECT_EQ(l.text.find_first_of("\n\x1b"), std::string::npos);
      // rfind with position 0 matches at the start of the line only. The count of one proves that
      // the bad value was reported at all; without it the bounds above could pass on unrelated
      // lines.
      if (l.text.rfind("FirstLaunchDate无法读取", 0) == 0) ++quoted;
    }
    EXPECT_EQ(quoted, 1u);
    EXPECT_EQ(AdjustEvents(), 0);
  }
}

// Analytics and attribution calls share one queue until start-up, which keeps the order in which
// they were made even between the two kinds.
TEST_F(AdsMgrTest, CallsBeforeTheSdkStartsWaitAndGoOutInOrderAfterIt) {
  Core::AdsMgr& ads = Core::AdsMgr::Current();
  Core::ZefGL::ModelMgr().OnInit();  // reports "in_day" at once
  ads.SetTrackEvent("level_enter", {{"game", "Emoji"}, {"index", 2}});
  ads.SetAdjustEvent("abc123");
  EXPECT_TRUE(engine::DeviceSdk::Calls().empty());
  // Three calls wait: in_day from the model manager, the track event and the attribution event.
  EXPECT_EQ(ads.PendingAnalyticsCount(), 3u);
  ads.OnInit();
  EXPECT_EQ(ads.PendingAnalyticsCount(), 0u);
  const std::vector<std::string> methods = Methods();
  // Three start calls plus three queued ones make six. The rest of the list is start-up's own
  // reporting and is left out of this comparison.
  const std::vector<std::string> head(methods.begin(), methods.begin() + 6);
  EXPECT_EQ(head, (std::vector<std::string>{"instance", "getApplicationContext", "initThinkingData",
                                            "setThinkingDataUserProperty", "logThinkingDataEvent", "logAdjustEvent"}));
  EXPECT_EQ(fw.JsonArgsOf("setThinkingDataUserProperty", 0).at(0), (json{{"in_day", 1}}));
  EXPECT_EQ(fw.CallsOf("logThinkingDataEvent").at(0)["args"][0], "level_enter");
  // Later calls go straight out.
  engine::DeviceSdk::Clear();
  ads.SetThinkUser({{"user_complete", 3}});
  EXPECT_EQ(Methods(), std::vector<std::string>{"setThinkingDataUserProperty"});
}

TEST_F(AdsMgrTest, AFailingSdkCallIsLoggedAndNothingElseStops) {
  Core::AdsMgr& ads = Core::AdsMgr::Current();
  const json bad = {{"name", std::string("\xff\xfe")}};  // not UTF-8: the SDK's JSON cannot be written
  // The bad call is queued ahead of a good one, so level_back can arrive only if the queue carries
  // on after a failure.
  ads.SetThinkUser(bad);
  ads.SetTrackEvent("level_back", {{"game", "Puzzle"}, {"index", 1}});
  engine::LogCapture log;
  EXPECT_NO_THROW(ads.OnInit());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);  // the bad call, and no bridge in this scene
  EXPECT_EQ(fw.CallsOf("logThinkingDataEvent").size(), 2u);  // level_back, then app_open
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 10:00:00");
  log.Clear();
  // The queue is gone by now, so this takes the direct path, which must catch and log the same
  // failure by itself.
  EXPECT_NO_THROW(ads.SetTrackEvent("level_reset", bad));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

// The ad start depends on a bridge object in the scene. When there is none, the step is skipped
// with a log entry, while the opening event and both stored dates are still produced.
TEST_F(AdsMgrTest, WithoutTheAdBridgeTheRestOfTheStartGoesOn) {
  engine::LogCapture log;
  fw.Launch(LocalTime(2024, 3, 15, 10));
  EXPECT_TRUE(log.Contains("ZefSDK.AdsManager.instance 不存在,跳过广告SDK初始化"));
  EXPECT_TRUE(fw.CallsOf("initAds").empty());
  EXPECT_EQ(fw.CallsOf("logThinkingDataEvent").size(), 1u);
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 10:00:00");
  EXPECT_EQ(store.GetString("FirstLaunchDate"), "2024-03-15 10:00:00");
}

TEST_F(AdsMgrTest, OffADeviceTheBridgeReportsTheFailedStartAndNothingIsCalled) {
  // Set before the bridge is added, so the bridge finds no SDK object at whatever point it looks
  // for one.
  engine::DeviceSdk::SetAbsent(true);
  AdsManager* bridge = fw.AddAdsBridge();
  engine::LogCapture log;
  fw.Launch(LocalTime(2024, 3, 15, 10));
  EXPECT_FALSE(bridge->HasSdkObject());
  EXPECT_TRUE(log.Contains("初始化广告"));
  EXPECT_TRUE(log.Contains("聚合初始化异常"));
  EXPECT_TRUE(engine::DeviceSdk::Calls().empty());
  // A device without the SDK is an expected state, so it must not raise warnings, and the dates
  // are stored regardless.
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-03-15 10:00:00");
}

TEST_F(AdsMgrTest, TheSecretPartsNeverReachTheLog) {
  // Some numbers are given as JSON numbers and some as text, so both forms have to be accepted
  // when the settings are read.
  const json settings = {{"adjustAppToken", "q1w2e3r4t5y6"},  {"adjustSecretId", 918273645},
                         {"adjustSecret1", "1029384756"},     {"adjustSecret2", 564738291},
                         {"adjustSecret3", 1122334455},       {"adjustSecret4", "998877665"}};
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the launch that uses it.
  std::ofstream(engine::DataFolder::Path() + "settings.json") << settings.dump();
  fw.AddAdsBridge();
  engine::LogCapture log;
  fw.Launch(LocalTime(2024, 3, 15));
  Core::ZefGL::AdsMgr().SetAdjustEvent("zz9zz9");
  // Proves that the file was read and its text turned into a number. Otherwise the search below
  // could pass merely because these values were never in use.
  EXPECT_EQ(Core::Settings::Current().adjustSecret1, 1029384756);
  for (const std::string secret : {"918273645", "1029384756", "564738291", "1122334455", "998877665"})
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
}

// ---- the ad SDK's messages

struct AdEventCase {
  const char* message;
  const char* logLine;  // what the ads manager logs; "" when nothing listens
};

TEST_F(AdsMgrTest, SdkMessagesReachTheAdsManagersHandlersOnTheMainThread) {
  AdsManager* bridge = fw.AddAdsBridge();
  fw.Launch(LocalTime(2024, 3, 15));
  // Launching only requests the ad start. The bridge counts as initialized once the SDK's answer
  // has been handed over by a pump.
  EXPECT_FALSE(bridge->IsInitialized());
  EXPECT_EQ(engine::DeviceSdk::Pump(), 1);  // the SDK answers "initAds" a frame later
  EXPECT_TRUE(bridge->IsInitialized());

  // Rows with an empty log line are of two kinds: messages the bridge knows but the ads manager
  // does not log, such as SPLASH_LOADED, and texts that match no message because of letter case, a
  // trailing space or being empty.
  const AdEventCase cases[] = {
      {"BANNER_FAILED", "Banner加载失败"},          {"BANNER_IMPRESSION", "banner展示成功"},
      {"BANNER_CLICK", "Banner点击"},               {"INTERSTITIAL_LOADED", "插屏广告加载成功"},
      {"INTERSTITIAL_FAILED", "插屏广告加载失败"},  {"INTERSTITIAL_OPEN", "插屏广告打开"},
      {"INTERSTITIAL_CLOSE", "插屏广告关闭"},       {"INTERSTITIAL_CLICK", "插屏广告点击"},
      {"REWARD_FAILED", "激励视频加载失败"},        {"REWARD_LOADED", "激励加载成功"},
      {"REWARD_CLOSE", "中途关闭广告"},             {"REWARD_OPEN", "激励打开"},
      {"REWARD_CLICK", "激励点击"},                 {"REWARD_PLAY_ERROR", "激励视频播放失败"},
      {"REWARD_COMPLETE", "激励用户"},              {"SPLASH_LOADED", ""},
      {"NATIVE_OPEN", ""},                          {"INTERSPAGE_CLOSE", ""},
      {"INTERSTITIAL_REQUESTING", ""},              {"reward_complete", ""},
      {"REWARD_COMPLETE ", ""},                     {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    engine::LogCapture log;
    engine::DeviceSdk::QueueMessage(c.message);
    EXPECT_TRUE(log.lines().empty());  // nothing before the frame hands it over
    engine::DeviceSdk::Pump();
    if (*c.logLine) {
      EXPECT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.Contains(c.logLine));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(AdsMgrTest, AdsPauseTheMusicAndTheirEndResumesIt) {
  fw.AddAdsBridge();
  fw.Launch(LocalTime(2024, 3, 15));
  Core::AudioMgr& music = Core::ZefGL::AudioMgr();
  music.OnInit();
  music.PlayBgAudio("BGM", Core::EAudioSuffix::mp3, true);
  fw.world.Frames(2);  // the clip loads in a background routine
  auto& bg = music.bgSource()->source();
  // Stops the test here if the clip is not playing, since the pause and resume steps would then
  // mean nothing.
  ASSERT_TRUE(bg.isPlaying());
  struct Step {
    const char* message;
    bool playing;
  };
  // The steps run in order on one music source, so each starts from the state left by the one
  // before. Both ways a rewarded ad can end, closed early or completed, must resume the music.
  const Step steps[] = {{"INTERSTITIAL_OPEN", false}, {"INTERSTITIAL_CLOSE", true}, {"REWARD_OPEN", false},
                        {"REWARD_CLOSE", true},       {"REWARD_OPEN", false},       {"REWARD_COMPLETE", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.message);
    // Starts an effect just before the ad opens, so that a work count of zero afterwards means it
    // was stopped, not that there was none.
    if (!s.playing) music.PlayEffectAudio("Btn");
    engine::DeviceSdk::DeliverMessage(s.message);
    EXPECT_EQ(bg.isPlaying(), s.playing);
    // Paused is checked besides not playing, because a stopped source would also be silent.
    EXPECT_EQ(bg.isPaused(), !s.playing);
    if (!s.playing) {
      EXPECT_EQ(music.workCount(), 0u);  // an ad's sound replaces the game's
    }
  }
}

// Every message runs exactly its own list.
TEST_F(AdsMgrTest, TheMessageTableRoutesEachMessageToItsList) {
  // No launch is run, so the ads manager adds no handlers and the lists hold just what this test
  // puts in.
  AdsManager* bridge = fw.AddAdsBridge();
  using List = AdsManager::Event AdsManager::*;
  const std::pair<const char*, List> table[] = {
      {"INIT_SUCCEED", &AdsManager::onInitAdsSucceed},
      {"INIT_FAIL", &AdsManager::onInitAdsFailed},
      {"SPLASH_REQUEST", &AdsManager::onSplashRequest},
      {"SPLASH_LOADED", &AdsManager::onSplashLoaded},
      {"SPLASH_FAILED", &AdsManager::onSplashLoadedFailed},
      {"SPLASH_IMPRESSION", &AdsManager::onSplashImpression},
      {"BANNER_IMPRESSION", &AdsManager::onBannerImpression},
      {"BANNER_CLICK", &AdsManager::onBannerClick},
      {"BANNER_FAILED", &AdsManager::onBannerLoadedFailed},
      {"INTERSTITIAL_REQUESTING", &AdsManager::onInterstitialRequest},
      {"INTERSTITIAL_LOADED", &AdsManager::onInterstitialLoaded},
      {"INTERSTITIAL_FAILED", &AdsManager::onInterstitialLoadedFailed},
      {"INTERSTITIAL_OPEN", &AdsManager::onInterstitialOpen},
      {"INTERSTITIAL_CLOSE", &AdsManager::onInterstitialClose},
      {"INTERSTITIAL_CLICK", &AdsManager::onInterstitialClick},
      {"REWARD_REQUESTING", &AdsManager::onRewardRequest},
      {"REWARD_LOADED", &AdsManager::onRewardLoaded},
      {"REWARD_FAILED", &AdsManager::onRewardLoadFialed},
      {"REWARD_OPEN", &AdsManager::onRewardOpen},
      {"REWARD_CLOSE", &AdsManager::onRewardInterrupt},
      {"REWARD_CLICK", &AdsManager::onRewardClick},
      {"REWARD_PLAY_ERROR", &AdsManager::onRewardPlayError},
      {"REWARD_COMPLETE", &AdsManager::onRewardComplete},
      {"NATIVE_LOADED", &AdsManager::onNativeLoaded},
      {"NATIVE_FAILED", &AdsManager::onNativeLoadedFailed},
      {"NATIVE_CLICK", &AdsManager::onNativeClick},
      {"NATIVE_OPEN", &AdsManager::onNativeOpen},
      {"NATIVE_CLOSE", &AdsManager::onNativeClose},
      {"INTERSPAGE_LOADED", &AdsManager::onIntersPageLoaded},
      {"INTERSPAGE_FAILED", &AdsManager::onIntersPageLoadedFailed},
      {"INTERSPAGE_CLICK", &AdsManager::onIntersPageClick},
      {"INTERSPAGE_OPEN", &AdsManager::onIntersPageOpen},
      {"INTERSPAGE_CLOSE", &AdsManager::onIntersPageClose},
  };
  std::map<std::string, int> runs;
  // The lambda owns a copy of the message text, because it runs long after this loop's binding is
  // gone. The map is captured by reference and so counts across all lists.
  for (const auto& [message, list] : table) (bridge->*list).Add([&runs, m = std::string(message)] { ++runs[m]; });
  for (const auto& [message, list] : table) {
    runs.clear();
    engine::DeviceSdk::DeliverMessage(message);
    // Comparing the whole map checks two things at once: the right list ran once, and no other
    // list ran. A message wired to two lists would leave a second key.
    EXPECT_EQ(runs, (std::map<std::string, int>{{message, 1}})) << message;
  }
  runs.clear();
  // Near misses go straight to the callback: a bare prefix, the wrong case, one extra letter and a
  // trailing line break. Matching has to be exact.
  for (const char* other : {"", "BANNER", "init_succeed", "REWARD_CLOSED", "INIT_SUCCEED\n"})
    bridge->Callback(other);
  EXPECT_TRUE(runs.empty());
}

TEST_F(AdsMgrTest, TheFirstBridgeIsTheInstanceAndSurvivesSceneChanges) {
  fw.world.RegisterScene("Empty", [] {});
  AdsManager* first = fw.AddAdsBridge();
  AdsManager* second = fw.AddAdsBridge();
  EXPECT_EQ(AdsManager::instance, first);
  EXPECT_TRUE(first->gameObject()->persistent());
  int runs = 0;
  // The weights tell the bridges apart: 1 means the first alone received the message, 100 the
  // second alone, and 101 both.
  first->onRewardComplete.Add([&] { ++runs; });
  second->onRewardComplete.Add([&] { runs += 100; });
  fw.world.LoadSceneNow("Empty");
  ASSERT_EQ(AdsManager::instance, first);
  engine::DeviceSdk::DeliverMessage("REWARD_COMPLETE");
  EXPECT_EQ(runs, 1);
  // Destroying the instance must also clear the static pointer, or later users would follow it to
  // a dead object.
  engine::GameObject::DestroyImmediate(first->gameObject());
  EXPECT_EQ(AdsManager::instance, nullptr);
  engine::LogCapture log;
  engine::DeviceSdk::DeliverMessage("REWARD_COMPLETE");  // nobody receives it now
  EXPECT_EQ(runs, 1);
}

}  // namespace
