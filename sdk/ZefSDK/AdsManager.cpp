// The ad SDK's message table and the component's life.
#include "sdk/ZefSDK/AdsManager.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"

namespace ZefSDK {

// Joins the device's ad SDK to the game's callbacks. The first component to wake claims this
// pointer, fetches the SDK object and registers a receiver; a message then goes through Callback,
// which finds the event list by name and invokes it. Init needs the object that Awake fetched, so
// it has to come later. OnDestroy gives up both the pointer and the receiver, which lets another
// component take over.
AdsManager* AdsManager::instance = nullptr;

void AdsManager::Awake() {
  if (instance) return;  // a later copy stays idle: the first one keeps the SDK
  instance = this;
  gameObject()->MarkPersistent();
  engine::AndroidJavaClass cls(kAdsClass);
  // Without the SDK class sdk_ stays null, and Init reports that instead of calling it.
  if (cls.Exists()) sdk_ = cls.CallStaticObject("instance");
  // The receiver holds a Ref instead of the bare pointer, so a message that comes after the
  // component is gone finds null and is dropped.
  engine::Ref<AdsManager> self(this);
  engine::DeviceSdk::SetMessageReceiver([self](const std::string& message) {
    if (auto* m = self.get()) m->Callback(message);
  });
}

void AdsManager::OnDestroy() {
  // An idle copy must not clear the pointer and the receiver that belong to the first one.
  if (instance != this) return;
  instance = nullptr;
  engine::DeviceSdk::SetMessageReceiver(nullptr);
}

void AdsManager::Init() {
  engine::Log::Info("初始化广告");
  if (!sdk_) {
    engine::Log::Error("聚合初始化异常");
    return;
  }
  // Only asks for the start; initialized_ turns true later, when INIT_SUCCEED arrives.
  sdk_->Call("initAds");
}

AdsManager::Event* AdsManager::EventOf(const std::string& message) {
  // Pointers to members name the events without tying the table to one component; `this` is
  // applied at the lookup.
  const std::pair<const char*, Event AdsManager::*> table[] = {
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
      {"REWARD_CLOSE", &AdsManager::onRewardInterrupt},  // closed before the end of the video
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
  for (const auto& [text, event] : table)
    if (message == text) return &(this->*event);
  return nullptr;
}

void AdsManager::Callback(const std::string& message) {
  // Set before the callbacks run, so a handler of onInitAdsSucceed already sees IsInitialized() as
  // true.
  if (message == "INIT_SUCCEED") initialized_ = true;
  if (Event* event = EventOf(message)) event->Invoke();
}

}  // namespace ZefSDK
