// The Android bridge: calls device-SDK classes by name. On the desktop a stand-in device,
// DeviceSdk, answers for the maker's SDK classes and records every call.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class AndroidJavaObject;

// One argument of a bridge call. A string literal becomes std::string (not bool).
using JavaArg = std::variant<std::string, int, int64_t, float, double, bool, std::shared_ptr<AndroidJavaObject>>;
using JavaArgs = std::vector<JavaArg>;

// An object living on the device side. Calls on it go to DeviceSdk.
class AndroidJavaObject {
 public:
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }

  void Call(const std::string& method, const JavaArgs& args = {});
  // Null when the method is absent or returns no object.
  std::shared_ptr<AndroidJavaObject> CallObject(const std::string& method, const JavaArgs& args = {});

 private:
  std::string className_;
};

// A device class by name. An absent class (unknown, or every class under --no-sdk) answers
// null objects and its calls do nothing.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  bool Exists() const;

  void CallStatic(const std::string& method, const JavaArgs& args = {});
  std::shared_ptr<AndroidJavaObject> CallStaticObject(const std::string& method, const JavaArgs& args = {});
  std::shared_ptr<AndroidJavaObject> GetStaticObject(const std::string& field);

 private:
  std::string className_;
};

// The desktop stand-in for the phone. It knows exactly these classes:
//   com.lumora.analytics.Analytics  static instance() -> object with
//       initThinkingData(context, String appId), logThinkingDataEvent(String name, String json),
//       setThinkingDataUserProperty(String json), logAdjustEvent(String token)
//   com.lumora.ads.AdsManager       static instance() -> object with initAds()
//   com.lumora.tools.CommonUtils    static vibrator(int milliseconds)
//   com.adjust.sdk.Adjust           static initSdk(String appToken, long secretId, long secret1 ...
//       secret4, boolean production, String defaultTracker)
//   com.unity3d.player.UnityPlayer  static field currentActivity -> activity with
//       getApplicationContext() -> context
// Every method call that reaches a known method with matching argument types is recorded as
// {"class":..,"method":..,"args":[..]} (objects as {"object": className}), logged as
// "SDK " + that JSON and appended to the record file. An unknown class, an unknown method or
// arguments of the wrong types log a warning, record nothing and answer null, as a missing
// class or method would on a phone. Field reads are not calls and are not recorded. Arguments that
// are secrets (the attribution app token and secret) are recorded and logged as "***" only.
// Main thread only, except QueueMessage.
class DeviceSdk {
 public:
  static const std::vector<nlohmann::json>& Calls();
  // Forgets the recorded calls.
  static void Clear();
  // Back to the first state: no calls, no absent mode, no record file, no receiver, no
  // queued messages, fresh SDK objects. For tests.
  static void Reset();

  // true: every class is absent, silently (the game runs as off a phone).
  static void SetAbsent(bool absent);
  static bool IsAbsent();

  // Appends each recorded call as one JSON line, flushed per line; "" stops recording to a file.
  static void SetRecordFile(const std::string& path);

  // Event messages from the ad SDK to the game.
  static void SetMessageReceiver(std::function<void(const std::string&)> receiver);
  // Hands a message to the receiver now.
  static void DeliverMessage(const std::string& message);
  // Keeps a message for the next Pump; safe from any thread, as SDK callbacks are.
  static void QueueMessage(const std::string& message);
  // Delivers the messages queued before this call, in order; returns how many.
  static int Pump();

  // The JSON form of an argument, as recorded.
  static nlohmann::json ArgToJson(const JavaArg& arg);
};

}  // namespace engine
