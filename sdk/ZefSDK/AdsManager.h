// The bridge component of the maker's ad SDK: starts it and turns its event messages into callbacks.
#pragma once
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/observable.h"
#include "engine/sdk_bridge.h"

namespace ZefSDK {

// Lives on an object of the lobby scene and keeps that object across scene changes. The first one
// created is `instance` and receives the SDK's messages; the device hands them over on the main
// thread (DeviceSdk::Pump in the frame loop).
class AdsManager : public engine::Component {
 public:
  static AdsManager* instance;
  static constexpr const char* kAdsClass = "com.lumora.ads.AdsManager";

  using Event = engine::CallbackList<>;
  Event onInitAdsSucceed, onInitAdsFailed;
  Event onSplashRequest, onSplashLoaded, onSplashLoadedFailed, onSplashImpression;
  Event onBannerImpression, onBannerClick, onBannerLoadedFailed;
  Event onInterstitialRequest, onInterstitialLoaded, onInterstitialLoadedFailed;
  Event onInterstitialOpen, onInterstitialClose, onInterstitialClick;
  Event onRewardRequest, onRewardLoaded, onRewardLoadFialed;
  Event onRewardOpen, onRewardInterrupt, onRewardClick;
  Event onRewardPlayError, onRewardComplete;
  Event onNativeLoaded, onNativeLoadedFailed, onNativeClick, onNativeOpen, onNativeClose;
  Event onIntersPageLoaded, onIntersPageLoadedFailed, onIntersPageClick, onIntersPageOpen, onIntersPageClose;

  // Logs "初始化广告"; without the SDK object logs "聚合初始化异常", else calls "initAds".
  void Init();
  // One SDK message: runs the callbacks of the event it names (exact match); any other text does nothing.
  void Callback(const std::string& message);
  // The event list a message names, or nullptr.
  Event* EventOf(const std::string& message);

  bool IsInitialized() const { return initialized_; }
  bool HasSdkObject() const { return sdk_ != nullptr; }
  std::string TypeName() const override { return "AdsManager"; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::AndroidJavaObject> sdk_;
  bool initialized_ = false;
};

}  // namespace ZefSDK
