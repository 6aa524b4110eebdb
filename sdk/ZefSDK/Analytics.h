// The bridge to the maker's analytics SDK: events, user properties and attribution events.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/sdk_bridge.h"

namespace ZefSDK {

// What the attribution SDK is started with. The secret parts go to the SDK only, never to the log.
struct AttributionConfig {
  std::string appToken;
  int64_t secretId = 0;
  int64_t secret1 = 0, secret2 = 0, secret3 = 0, secret4 = 0;
  bool production = true;
  std::string defaultTracker;
};

class Analytics {
 public:
  static constexpr const char* kAnalyticsClass = "com.lumora.analytics.Analytics";
  // The attribution SDK's bridge class; the desktop stand-in has none.
  static constexpr const char* kAttributionClass = "com.adjust.sdk.Adjust";

  // The SDK's object, obtained once (static "instance" of the SDK class); null without the SDK.
  static std::shared_ptr<engine::AndroidJavaObject> AnalyitcsInstance();

  // Each does nothing without the SDK object. A dictionary travels as its JSON text.
  static void SetThinkTrackEvent(const std::string& eventName, const nlohmann::json& dict);  // nothing for ""
  static void SetThinkUser(const nlohmann::json& dict);                                        // nothing for null
  static void LogAdjustEvent(const std::string& eventToken);                                   // nothing for ""
  static void InitShuShuSDK(const std::string& appId);

  // Starts the attribution SDK; without it, logs "attribution SDK not available" and returns false.
  static bool InitAttribution(const AttributionConfig& config);

  // Forgets the SDK object so that the next use looks it up again (tests).
  static void ResetInstance();
};

}  // namespace ZefSDK
