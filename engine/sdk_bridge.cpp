// The desktop stand-in device: the maker's SDK classes as tables of methods, and the call record.
#include "engine/sdk_bridge.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "engine/main_wake.h"

namespace engine {
namespace {

// Singleton gives these same strings to the objects it makes, so Invoke can look up an object's
// methods by its class name.
constexpr const char* kAnalytics = "com.lumora.analytics.Analytics";
constexpr const char* kAds = "com.lumora.ads.AdsManager";
constexpr const char* kUtils = "com.lumora.tools.CommonUtils";
constexpr const char* kUnityPlayer = "com.unity3d.player.UnityPlayer";
constexpr const char* kActivity = "com.unity3d.player.UnityPlayerActivity";
constexpr const char* kContext = "android.app.Application";
constexpr const char* kAttribution = "com.adjust.sdk.Adjust";
// What a secret argument is recorded and logged as.
constexpr const char* kMasked = "***";

using ObjectPtr = std::shared_ptr<AndroidJavaObject>;

// The Java parameter types the stand-in's methods take.
enum class Param { String, Int, Long, Bool, Object };

// The tables are keyed by method name alone, so a name has one signature here and cannot be
// overloaded.
struct Method {
  std::vector<Param> params;
  // Runs only after the arguments have matched params, so it may rely on their number and types.
  std::function<ObjectPtr(const JavaArgs&)> body;
  // Positions of the arguments that are secrets: they reach the SDK, never the record or the log.
  std::vector<size_t> secrets = {};
};
using MethodTable = std::map<std::string, Method>;

// The mutex guards the queue and nothing else; the other fields are touched without a lock and
// belong to the main thread.
struct State {
  std::vector<nlohmann::json> calls;
  bool absent = false;
  std::FILE* file = nullptr;
  std::function<void(const std::string&)> receiver;
  std::mutex queueMutex;
  std::deque<std::string> queue;
  // The SDK's singletons, made on first use.
  ObjectPtr analytics, ads, activity, context;

  ~State() {
    if (file) std::fclose(file);
  }
};

// Built on first use and destroyed at exit, when its destructor closes a record file that is still
// open.
State& S() {
  static State state;
  return state;
}

// The slot is taken by reference, so the new object is kept in State and later calls return the
// same one. Once Reset has emptied the slot, the next call makes a fresh object.
ObjectPtr Singleton(ObjectPtr& slot, const char* className) {
  if (!slot) slot = std::make_shared<AndroidJavaObject>(className);
  return slot;
}

ObjectPtr None(const JavaArgs&) { return nullptr; }

// Static methods by class name.
const std::map<std::string, MethodTable>& StaticMethods() {
  // Built once, but the bodies read S() when they are called, so they follow a Reset. UnityPlayer
  // has no static methods, yet needs its empty entry: Exists and GetStaticObject look for the
  // class here.
  static const std::map<std::string, MethodTable> table = {
      {kAnalytics, {{"instance", {{}, [](const JavaArgs&) { return Singleton(S().analytics, kAnalytics); }}}}},
      {kAds, {{"instance", {{}, [](const JavaArgs&) { return Singleton(S().ads, kAds); }}}}},
      {kUtils, {{"vibrator", {{Param::Int}, None}}}},
      // The attribution SDK: app token, secret id, the secret's four parts, production flag, default tracker.
      {kAttribution,
       {{"initSdk",
         {{Param::String, Param::Long, Param::Long, Param::Long, Param::Long, Param::Long, Param::Bool, Param::String},
          None,
          {0, 1, 2, 3, 4, 5}}}}},
      {kUnityPlayer, {}},
  };
  return table;
}

// Methods of the objects, by the object's class name.
const std::map<std::string, MethodTable>& ObjectMethods() {
  static const std::map<std::string, MethodTable> table = {
      {kAnalytics,
       {
           {"initThinkingData", {{Param::Object, Param::String}, None}},
           {"logThinkingDataEvent", {{Param::String, Param::String}, None}},
           {"setThinkingDataUserProperty", {{Param::String}, None}},
           {"logAdjustEvent", {{Param::String}, None}},
       }},
      {kAds,
       {{"initAds", {{}, [](const JavaArgs&) -> ObjectPtr {
                       // The real SDK reports its start-up later, on the main thread.
                       DeviceSdk::QueueMessage("INIT_SUCCEED");
                       // The message is only queued, so the receiver hears of it in a later Pump,
                       // after initAds has returned.
                       return nullptr;
                     }}}}},
      {kActivity, {{"getApplicationContext", {{}, [](const JavaArgs&) { return Singleton(S().context, kContext); }}}}},
      {kContext, {}},
  };
  return table;
}

// The held type must be exactly the declared one, with no widening: an int given for a Long is
// refused, and so is an int64_t given to vibrator. A null object pointer still counts as an
// Object.
bool Matches(const Param p, const JavaArg& a) {
  switch (p) {
    case Param::String: return std::holds_alternative<std::string>(a);
    case Param::Int: return std::holds_alternative<int>(a);
    case Param::Long: return std::holds_alternative<int64_t>(a);
    case Param::Bool: return std::holds_alternative<bool>(a);
    case Param::Object: return std::holds_alternative<ObjectPtr>(a);
  }
  return false;
}

// The arguments as recorded: secrets masked.
nlohmann::json RecordedArgs(const JavaArgs& args, const std::vector<size_t>& secrets) {
  nlohmann::json values = nlohmann::json::array();
  // For initSdk, positions 0 to 5 become "***", while 6 and 7, the production flag and the default
  // tracker, keep their values.
  for (size_t i = 0; i < args.size(); ++i)
    values.push_back(std::find(secrets.begin(), secrets.end(), i) != secrets.end() ? nlohmann::json(kMasked)
                                                                                   : DeviceSdk::ArgToJson(args[i]));
  return values;
}

std::string Describe(const std::string& cls, const std::string& method, const JavaArgs& args,
                     const std::vector<size_t>& secrets) {
  // By default dump throws on text that is not valid UTF-8; the replace handler substitutes the
  // bad bytes, so logging a call cannot fail on its arguments.
  return cls + "." + method + " for arguments " +
         RecordedArgs(args, secrets).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Record(const std::string& cls, const std::string& method, const JavaArgs& args, const std::vector<size_t>& secrets) {
  nlohmann::json call = {{"class", cls}, {"method", method}, {"args", RecordedArgs(args, secrets)}};
  // The text is made before the call is moved into the list, since the moved-from value could no
  // longer be printed.
  const std::string line = call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  State& s = S();
  s.calls.push_back(std::move(call));
  Log::Info("SDK " + line);
#ifdef __EMSCRIPTEN__
  // The page's stand-in device shows its calls on the browser's console.
  std::printf("SDK %s\n", line.c_str());
#endif
  if (s.file) {
    std::fputs(line.c_str(), s.file);
    std::fputc('\n', s.file);
    // Flushed here so that the line has left the process's buffer before the method's body runs.
    std::fflush(s.file);
  }
}

// Finds, checks, records and runs one call; null for anything absent.
ObjectPtr Invoke(const std::map<std::string, MethodTable>& tables, const std::string& cls, const std::string& method,
                 const JavaArgs& args) {
  // Tested before any lookup, so absent mode gives neither a warning nor a record.
  if (S().absent) return nullptr;
  auto table = tables.find(cls);
  if (table == tables.end()) {
    Log::Warning("SDK: class " + cls + " not found");
    return nullptr;
  }
  auto m = table->second.find(method);
  // The order matters: the method must be found before its parameters are read, and the sizes must
  // agree before the loop indexes params by argument position.
  bool ok = m != table->second.end() && m->second.params.size() == args.size();
  for (size_t i = 0; ok && i < args.size(); ++i) ok = Matches(m->second.params[i], args[i]);
  // A call with the wrong types still holds the method's secrets where they would be.
  static const std::vector<size_t> kNone;
  // Both choices outlive this call, one in the static table and one in a static empty list, so a
  // reference is enough.
  const std::vector<size_t>& secrets = m != table->second.end() ? m->second.secrets : kNone;
  if (!ok) {
    Log::Warning("SDK: no method " + Describe(cls, method, args, secrets));
    return nullptr;
  }
  // Recorded before the body runs, so the call is in the list even while its own effects are under
  // way.
  Record(cls, method, args, secrets);
  return m->second.body(args);
}

}  // namespace

void AndroidJavaObject::Call(const std::string& method, const JavaArgs& args) {
  Invoke(ObjectMethods(), className_, method, args);
}

std::shared_ptr<AndroidJavaObject> AndroidJavaObject::CallObject(const std::string& method, const JavaArgs& args) {
  return Invoke(ObjectMethods(), className_, method, args);
}

// Looks at the static table only, so the activity and context classes, which are known just as
// objects, do not exist by this test.
bool AndroidJavaClass::Exists() const { return !S().absent && StaticMethods().count(className_) > 0; }

void AndroidJavaClass::CallStatic(const std::string& method, const JavaArgs& args) {
  Invoke(StaticMethods(), className_, method, args);
}

std::shared_ptr<AndroidJavaObject> AndroidJavaClass::CallStaticObject(const std::string& method, const JavaArgs& args) {
  return Invoke(StaticMethods(), className_, method, args);
}

// Does not go through Invoke, which is why a field read leaves no record; the absent and
// unknown-class checks are repeated here for that reason.
std::shared_ptr<AndroidJavaObject> AndroidJavaClass::GetStaticObject(const std::string& field) {
  if (S().absent) return nullptr;
  if (!StaticMethods().count(className_)) {
    Log::Warning("SDK: class " + className_ + " not found");
    return nullptr;
  }
  if (className_ == kUnityPlayer && field == "currentActivity") return Singleton(S().activity, kActivity);
  Log::Warning("SDK: no field " + className_ + "." + field);
  return nullptr;
}

// A reference to the live list: it grows with later calls, and references to its elements may be
// invalidated by the next one.
const std::vector<nlohmann::json>& DeviceSdk::Calls() { return S().calls; }
void DeviceSdk::Clear() { S().calls.clear(); }

void DeviceSdk::Reset() {
  State& s = S();
  s.calls.clear();
  s.absent = false;
  // Closes the open record file; the empty path opens no other.
  SetRecordFile("");
  s.receiver = nullptr;
  {
    // Other threads may be queueing during a reset, so the queue is cleared under its lock.
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.clear();
  }
  s.analytics = s.ads = s.activity = s.context = nullptr;
}

void DeviceSdk::SetAbsent(bool absent) { S().absent = absent; }
bool DeviceSdk::IsAbsent() { return S().absent; }

void DeviceSdk::SetRecordFile(const std::string& path) {
  State& s = S();
  // The old file is closed first. If the new one cannot be opened, file stays null and calls are
  // still kept in memory and logged.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return;
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) Log::Error("SDK: cannot open the call record " + path);
}

void DeviceSdk::SetMessageReceiver(std::function<void(const std::string&)> receiver) {
  S().receiver = std::move(receiver);
}

void DeviceSdk::DeliverMessage(const std::string& message) {
  // A copy: the receiver may replace itself while it runs.
  auto receiver = S().receiver;
  // Calling an empty std::function would throw, so the message is dropped with a warning instead.
  if (!receiver) {
    Log::Warning("SDK: message " + message + " has no receiver");
    return;
  }
  receiver(message);
}

void DeviceSdk::QueueMessage(const std::string& message) {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.push_back(message);
  }
  // Called after the lock is released, so a thread that goes on to Pump does not have to wait for
  // this one.
  MainWake::Notify();
}

int DeviceSdk::Pump() {
  std::deque<std::string> batch;
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.queueMutex);
    // The swap keeps the lock short and lets delivery run without it, so a receiver may call
    // QueueMessage without deadlock. With two messages waiting, if the first causes a third, this
    // Pump returns 2 and the third stays for the next.
    batch.swap(s.queue);
  }
  for (const auto& m : batch) DeliverMessage(m);
  return static_cast<int>(batch.size());
}

nlohmann::json DeviceSdk::ArgToJson(const JavaArg& arg) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        // Chosen at compile time for each held type: an object becomes its class name, a null
        // object becomes JSON null, and strings, numbers and flags convert directly.
        if constexpr (std::is_same_v<T, ObjectPtr>) {
          if (!v) return nullptr;
          return {{"object", v->className()}};
        } else {
          return v;
        }
      },
      arg);
}

}  // namespace engine
