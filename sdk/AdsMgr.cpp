// Start-up of the analytics, attribution and ad SDKs, ad-event logging, first-open and next-day reports.
#include "sdk/AdsMgr.h"

#include "core/AudioMgr.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/store.h"
#include "sdk/ZefSDK/AdsManager.h"
#include "sdk/ZefSDK/CommonUtils.h"
#include "sdk/ZefSDK/Analytics.h"

namespace Core {

// Analytics calls pass through Send, which keeps them in pendingAnalytics until OnInit has tried
// to start the SDK and runs them at once from then on; Guarded turns an exception into a log line.
// OnInit sets the order: analytics and the waiting calls, attribution, the ad bridge with its
// callbacks, then the two date checks, which remember their results in the settings store. Current
// casts the registry's object, so Install must have chosen this class; for another type the cast
// throws std::bad_cast.
AdsMgr& AdsMgr::Current() { return dynamic_cast<AdsMgr&>(ZefGL::AdsMgr()); }

void AdsMgr::Vibrate(int millisecond) { ZefSDK::CommonUtils::Vibrator(millisecond); }

// OnInit reads the instance but does not create it, so the bridge has to exist before that for the
// ad SDK to start.
void AdsMgr::EnsureBridge() {
  if (!ZefSDK::AdsManager::instance) engine::GameObject::Create("AdsManager")->AddComponent<ZefSDK::AdsManager>();
}

void AdsMgr::Install() {
  ZefGL::SetAdsFactory([] { return std::make_unique<AdsMgr>(); });
}
namespace {
engine::SettingsStore& Store() { return engine::SettingsStore::Current(); }
}  // namespace

// Catches std::exception and types derived from it; anything else that is thrown goes on to the
// caller.
void AdsMgr::Guarded(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Error(what + "失败: " + e.what());
  }
}

void AdsMgr::Send(const std::string& what, std::function<void()> call) {
  if (!analyticsStarted) {
    // The label is stored with the call, so a failure after the wait is still logged under its own
    // name.
    pendingAnalytics.emplace_back(what, std::move(call));
    return;
  }
  Guarded(what, call);
}

void AdsMgr::SetTrackEvent(const std::string& eventToken, const nlohmann::json& dict) {
  // Token and properties are captured by value, because a waiting call runs after the caller's
  // arguments are gone.
  Send("统计事件" + eventToken, [eventToken, dict] { ZefSDK::Analytics::SetThinkTrackEvent(eventToken, dict); });
}

void AdsMgr::SetThinkUser(const nlohmann::json& dict) {
  Send("用户属性", [dict] { ZefSDK::Analytics::SetThinkUser(dict); });
}

void AdsMgr::SetAdjustEvent(const std::string& eventToken) {
  // Logged at once, even when the call itself has to wait for the SDK.
  engine::Log::Info("Adjust Event:" + eventToken);
  Send("归因事件", [eventToken] { ZefSDK::Analytics::LogAdjustEvent(eventToken); });
}

void AdsMgr::OnInit() {
  const Settings& settings = Settings::Current();
  // Each step stands alone: a failing SDK must not keep the others from starting.
  Guarded("统计SDK初始化", [&] { ZefSDK::Analytics::InitShuShuSDK(settings.analyticsAppId); });
  // Set even when the start above failed, since Guarded has swallowed the exception: from here on
  // nothing is queued.
  analyticsStarted = true;
  auto pending = std::move(pendingAnalytics);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  pendingAnalytics.clear();
  for (const auto& [what, call] : pending) Guarded(what, call);

  Guarded("归因SDK初始化", [&] {
    ZefSDK::AttributionConfig config;
    config.appToken = settings.adjustAppToken;
    config.secretId = settings.adjustSecretId;
    config.secret1 = settings.adjustSecret1;
    config.secret2 = settings.adjustSecret2;
    config.secret3 = settings.adjustSecret3;
    config.secret4 = settings.adjustSecret4;
    config.production = true;
    config.defaultTracker = "";
    ZefSDK::Analytics::InitAttribution(config);
  });

  if (ZefSDK::AdsManager::instance) {
    Guarded("广告SDK初始化", [] { ZefSDK::AdsManager::instance->Init(); });
    InitAdsEvent();
  } else {
    engine::Log::Error("ZefSDK.AdsManager.instance 不存在,跳过广告SDK初始化");
  }

  SetTrackEvent("app_open", {{"name", "mindo"}});
  // The first-open and first-launch dates reach the disk together.
  engine::SettingsStore::Batch batch(Store());
  Guarded("首次打开检查", [this] { IsFirstOpenCheck(); });
  Guarded("次日留存检查", [this] { RetainedDate(); });
}

void AdsMgr::InitAdsEvent() {
  auto* ads = ZefSDK::AdsManager::instance;
  // Capturing the bare pointer is enough because the lines passed in are string literals, which
  // live as long as the program.
  auto log = [](const char* line) { return [line] { engine::Log::Info(line); }; };
  auto pauseMusic = [](const char* line) {
    return [line] {
      engine::Log::Info(line);
      ZefGL::AudioMgr().PauseBgAudio();
      ZefGL::AudioMgr().StopAllEffect();
    };
  };
  // Counterpart of pauseMusic. A reward video can end by interruption or by completion, so both of
  // those events resume the music.
  auto resumeMusic = [](const char* line) {
    return [line] {
      engine::Log::Info(line);
      ZefGL::AudioMgr().ResumeBgAudio();
    };
  };
  ads->onBannerLoadedFailed.Add(log("Banner加载失败"));
  ads->onBannerImpression.Add(log("banner展示成功"));
  ads->onBannerClick.Add(log("Banner点击"));
  ads->onInterstitialLoaded.Add(log("插屏广告加载成功"));
  ads->onInterstitialLoadedFailed.Add(log("插屏广告加载失败"));
  ads->onInterstitialOpen.Add(pauseMusic("插屏广告打开"));
  ads->onInterstitialClose.Add(resumeMusic("插屏广告关闭"));
  ads->onInterstitialClick.Add(log("插屏广告点击"));
  ads->onRewardLoadFialed.Add(log("激励视频加载失败"));
  ads->onRewardLoaded.Add(log("激励加载成功"));
  ads->onRewardInterrupt.Add(resumeMusic("中途关闭广告"));
  ads->onRewardOpen.Add(pauseMusic("激励打开"));
  ads->onRewardClick.Add(log("激励点击"));
  ads->onRewardPlayError.Add(log("激励视频播放失败"));
  ads->onRewardComplete.Add(resumeMusic("激励用户"));
}

// An absent and an empty date both count as a first open. The date is stored even if the SDK call
// fails, because Send logs the failure and returns.
void AdsMgr::IsFirstOpenCheck() {
  if (!Store().GetString(kFirstOpenDate, "").empty()) return;
  const std::string now = Clock::Format(Clock::LocalNow());
  SetThinkUser({{"in_date", now}});
  Store().SetString(kFirstOpenDate, now);
}

int64_t AdsMgr::DaysFrom2000(const LocalDateTime& time) { return Clock::DaysFrom2000(time); }

// Compares calendar days, not hours: a first launch at 23:50 and a return at 00:10 differ by 1 and
// are reported, while a first return two days later differs by 2 and is not.
void AdsMgr::RetainedDate() {
  const LocalDateTime now = Clock::LocalNow();
  const int64_t today = DaysFrom2000(now);
  // With no stored date the first launch is now, so the difference below is 0 and nothing is
  // reported.
  LocalDateTime first = now;
  if (Store().HasKey(kFirstLaunchDate)) {
    const std::string text = Store().GetString(kFirstLaunchDate, "");
    const std::optional<LocalDateTime> read = Clock::Parse(text);
    if (!read) {
      // The first launch's date is gone: keep the text as it is and report no return, rather than
      // take today for the first launch and report tomorrow wrongly.
      engine::Log::Error("FirstLaunchDate无法读取,跳过次日留存检查: " + engine::Log::Quote(text));
      return;
    }
    first = *read;
  }
  Store().SetString(kFirstLaunchDate, Clock::Format(first));
  // The flag counts by its presence, whatever its value, and keeps further launches on that second
  // day from reporting again.
  if (today == DaysFrom2000(first) + 1 && !Store().HasKey(kSetFirstLaunchDate)) {
    SetAdjustEvent(Settings::Current().adjustNextDayToken);
    Store().SetInt(kSetFirstLaunchDate, 1);
  }
}

}  // namespace Core
