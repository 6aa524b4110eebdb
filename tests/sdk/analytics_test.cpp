// The analytics bridge: what reaches the SDK's Android object, its guards, and the device without the SDK.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>


#include "core/records_fixture.h"
#include "engine/temp_dir_fixture.h"
#include "sdk/ZefSDK/AndroidManager.h"

using nlohmann::json;
using ZefSDK::Analytics;

namespace {

// Calls the analytics bridge's static operations and compares the calls the device SDK recorded,
// as JSON objects, with the expected ones. The bridge looks up the SDK's object on first use and
// keeps it, so a run normally opens with one "instance" call, and clearing the record alone does
// not bring that call back. The other tests cover a device without the SDK, the masking of
// attribution values, and property sets nested too deeply to send.
struct AnalyticsTest : ::testing::Test {
  testing_support::Records fw;

  static std::vector<json> Calls() { return engine::DeviceSdk::Calls(); }
  // The three pairs become a JSON object because each starts with a string, while a braced list of
  // plain strings passed as args becomes an array, even with a single entry.
  static json Call(const std::string& method, json args) {
    return {{"class", "com.lumora.analytics.Analytics"}, {"method", method}, {"args", std::move(args)}};
  }
  static json InstanceCall() {
    return {{"class", "com.lumora.analytics.Analytics"}, {"method", "instance"}, {"args", json::array()}};
  }
};

TEST_F(AnalyticsTest, EachOperationCallsItsMethodWithItsArguments) {
  // An operation with an empty call list is one that a guard must stop before it reaches the SDK.
  struct Case {
    const char* label;
    std::function<void()> op;
    std::vector<json> calls;  // after the one "instance" lookup
  };
  // A missing dictionary is treated in two ways: an event still goes out, with the text "null" as
  // its properties, but a user property call is dropped. A missing event name or token also drops
  // the call.
  const Case cases[] = {
      {"event", [] { Analytics::SetThinkTrackEvent("level_enter", {{"game", "Emoji"}, {"index", 2}}); },
       {Call("logThinkingDataEvent", {"level_enter", R"({"game":"Emoji","index":2})"})}},
      {"event without a dictionary", [] { Analytics::SetThinkTrackEvent("app_open", nullptr); },
       {Call("logThinkingDataEvent", {"app_open", "null"})}},
      {"event without a name", [] { Analytics::SetThinkTrackEvent("", {{"name", "mindo"}}); }, {}},
      {"user property", [] { Analytics::SetThinkUser({{"in_day", 1}}); },
       {Call("setThinkingDataUserProperty", {R"({"in_day":1})"})}},
      {"user property, text value", [] { Analytics::SetThinkUser({{"in_date", "2024-03-15 10:00:00"}}); },
       {Call("setThinkingDataUserProperty", {R"({"in_date":"2024-03-15 10:00:00"})"})}},
      {"user property without a dictionary", [] { Analytics::SetThinkUser(nullptr); }, {}},
      {"attribution event", [] { Analytics::LogAdjustEvent("r7k2pa"); }, {Call("logAdjustEvent", {"r7k2pa"})}},
      {"attribution event without a token", [] { Analytics::LogAdjustEvent(""); }, {}},
      {"start",
       [] { Analytics::InitShuShuSDK("00112233445566778899aabbccddeeff"); },
       {{{"class", "com.unity3d.player.UnityPlayerActivity"}, {"method", "getApplicationContext"}, {"args", json::array()}},
        Call("initThinkingData", {json{{"object", "android.app.Application"}}, "00112233445566778899aabbccddeeff"})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::DeviceSdk::Reset();
    // The kept SDK object has to go together with the record; otherwise the cases after the first
    // would show no lookup and fail the comparison.
    Analytics::ResetInstance();
    engine::LogCapture log;
    c.op();
    std::vector<json> expected;
    if (!c.calls.empty()) expected.push_back(InstanceCall());
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    // A guarded call reaches none of the SDK's methods.
    if (c.calls.empty()) {
      // A guard may act before or after the lookup, so an "instance" call is tolerated here but
      // not required.
      for (const auto& call : Calls()) EXPECT_EQ(call, InstanceCall());
    } else {
      EXPECT_EQ(Calls(), expected);
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
  }
}

TEST_F(AnalyticsTest, TheSdkObjectIsLookedUpOnce) {
  Analytics::SetThinkUser({{"a", 1}});
  Analytics::SetThinkTrackEvent("b", json::object());
  Analytics::LogAdjustEvent("c");
  // Two more requests for the object must give the same one and add no lookup.
  EXPECT_EQ(Analytics::AnalyitcsInstance(), Analytics::AnalyitcsInstance());
  int lookups = 0;
  for (const auto& c : Calls()) lookups += c["method"] == "instance";
  EXPECT_EQ(lookups, 1);
  // One lookup plus the three operations makes four calls.
  EXPECT_EQ(Calls().size(), 4u);
}

// Without the SDK the getters give null and the operations return without throwing, recording a
// call, or logging a warning or an error.
TEST_F(AnalyticsTest, WithoutTheSdkEveryOperationDoesNothingQuietly) {
  engine::DeviceSdk::SetAbsent(true);
  engine::LogCapture log;
  EXPECT_EQ(Analytics::AnalyitcsInstance(), nullptr);
  EXPECT_EQ(ZefSDK::AndroidManager::GetContext(), nullptr);
  Analytics::InitShuShuSDK("00112233445566778899aabbccddeeff");
  Analytics::SetThinkTrackEvent("app_open", {{"name", "mindo"}});
  Analytics::SetThinkUser({{"in_day", 1}});
  Analytics::LogAdjustEvent("r7k2pa");
  EXPECT_FALSE(Analytics::InitAttribution({}));
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(AnalyticsTest, TheAttributionSdkStartsWithItsTokenAndSecretMaskedInTheRecordAndTheLog) {
  engine_test::TempDir dir;
  // The record file is set before the start call, so that call is written to disk and the file can
  // be searched as well as the log.
  engine::DeviceSdk::SetRecordFile(dir.File("sdk_calls.jsonl"));
  engine::LogCapture log;
  ZefSDK::AttributionConfig config;
  config.appToken = "m4n7lq2d9xke";
  config.secretId = 412907365;
  config.secret1 = 1398457261;
  config.secret2 = 784512093;
  config.secret3 = 1620938475;
  config.secret4 = 2047365198;
  config.defaultTracker = "abc123";
  EXPECT_TRUE(Analytics::InitAttribution(config));
  // A single call means the attribution start goes to its own class without first looking up the
  // analytics object.
  ASSERT_EQ(Calls().size(), 1u);
  // Six values are masked: the app token, the secret id and the four secrets. The production flag
  // and the tracker stay readable.
  EXPECT_EQ(Calls()[0], (json{{"class", "com.adjust.sdk.Adjust"},
                              {"method", "initSdk"},
                              {"args", {"***", "***", "***", "***", "***", "***", true, "abc123"}}}));
  engine::DeviceSdk::SetRecordFile("");
  std::ifstream in(dir.File("sdk_calls.jsonl"));
  std::stringstream record;
  record << in.rdbuf();
  // Shows that the call did reach the file; an empty file would pass the searches below without
  // proving anything.
  EXPECT_NE(record.str().find("initSdk"), std::string::npos);
  for (const std::string secret : {"m4n7lq2d9xke", "412907365", "1398457261", "784512093", "1620938475", "2047365198"}) {
    EXPECT_EQ(record.str().find(secret), std::string::npos) << secret;
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
  }
}

TEST_F(AnalyticsTest, APropertySetNestedBeyondAnyRealOneIsNotSent) {
  json deep = json::array();
  // Each turn wraps the value in one more array, so 200 turns around the empty one give 201
  // levels.
  for (int i = 0; i < 200; ++i) deep = json::array({std::move(deep)});  // far past the bound, still copyable
  engine::LogCapture log;
  Analytics::SetThinkTrackEvent("level_enter", {{"game", deep}});
  Analytics::SetThinkUser({{"in_day", deep}});
  // Two entries, because the event and the user property each check the depth themselves.
  EXPECT_EQ(log.Count("统计属性嵌套过深,不发送"), 2);
  for (const auto& c : Calls()) EXPECT_NE(c["method"], "logThinkingDataEvent");
  Analytics::SetThinkUser({{"in_day", 3}});
  // A refused set must not block later ones: the last recorded call is the shallow property, sent
  // as usual.
  EXPECT_EQ(Calls().back()["args"], json{R"({"in_day":3})"});
}

TEST_F(AnalyticsTest, OffADeviceTheAttributionSdkIsAbsentAndSaysSo) {
  engine::DeviceSdk::SetAbsent(true);
  engine::LogCapture log;
  EXPECT_FALSE(Analytics::InitAttribution({}));
  // The notice is logged below warning level, which is why the quiet test above can run the same
  // call and still find no warnings or errors.
  EXPECT_TRUE(log.Contains("attribution SDK not available"));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AnalyticsTest, TheContextComesFromTheCurrentActivity) {
  auto context = ZefSDK::AndroidManager::GetContext();
  // Asserted rather than expected, because the next line follows the pointer.
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->className(), "android.app.Application");
  ASSERT_NE(ZefSDK::AndroidManager::GetActivity(), nullptr);
}

}  // namespace
