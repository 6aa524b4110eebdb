// Forwarding analytics calls to the SDK's Android object.
#include "sdk/ZefSDK/Analytics.h"

#include <optional>

#include "engine/json_read.h"
#include "engine/log.h"
#include "sdk/ZefSDK/AndroidManager.h"

namespace ZefSDK {
namespace {

// Empty until first asked for; then holds the object, or null when the SDK is absent.
std::optional<std::shared_ptr<engine::AndroidJavaObject>>& Slot() {
  static std::optional<std::shared_ptr<engine::AndroidJavaObject>> slot;
  return slot;
}

}  // namespace

std::shared_ptr<engine::AndroidJavaObject> Analytics::AnalyitcsInstance() {
  auto& slot = Slot();
  if (!slot) {
    engine::AndroidJavaClass cls(kAnalyticsClass);
    slot = cls.Exists() ? cls.CallStaticObject("instance") : nullptr;
  }
  return *slot;
}

void Analytics::ResetInstance() { Slot().reset(); }

namespace {

// A dictionary is written out whole for the SDK: one nested beyond any real property set is refused.
bool Sendable(const nlohmann::json& dict) {
  if (engine::JsonValueDepth(dict) <= engine::kMaxJsonDepth) return true;
  engine::Log::Error("统计属性嵌套过深,不发送");
  return false;
}

}  // namespace

void Analytics::SetThinkTrackEvent(const std::string& eventName, const nlohmann::json& dict) {
  if (eventName.empty()) return;
  auto sdk = AnalyitcsInstance();
  if (!sdk || !Sendable(dict)) return;
  sdk->Call("logThinkingDataEvent", {eventName, dict.dump()});
}

void Analytics::SetThinkUser(const nlohmann::json& dict) {
  if (dict.is_null()) return;
  auto sdk = AnalyitcsInstance();
  if (!sdk || !Sendable(dict)) return;
  sdk->Call("setThinkingDataUserProperty", {dict.dump()});
}

void Analytics::LogAdjustEvent(const std::string& eventToken) {
  if (eventToken.empty()) return;
  auto sdk = AnalyitcsInstance();
  if (!sdk) return;
  sdk->Call("logAdjustEvent", {eventToken});
}

void Analytics::InitShuShuSDK(const std::string& appId) {
  auto sdk = AnalyitcsInstance();
  if (!sdk) return;
  sdk->Call("initThinkingData", {AndroidManager::GetContext(), appId});
}

bool Analytics::InitAttribution(const AttributionConfig& c) {
  engine::AndroidJavaClass cls(kAttributionClass);
  if (!cls.Exists()) {
    engine::Log::Info("attribution SDK not available");
    return false;
  }
  cls.CallStatic("initSdk", {c.appToken, c.secretId, c.secret1, c.secret2, c.secret3, c.secret4, c.production,
                             c.defaultTracker});
  return true;
}

}  // namespace ZefSDK
