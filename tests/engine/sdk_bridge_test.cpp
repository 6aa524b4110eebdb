// Tests of the Android bridge and the desktop stand-in device that records SDK calls.
#include "engine/sdk_bridge.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/log.h"
#include "temp_dir_fixture.h"

namespace engine {
namespace {

using nlohmann::json;

// Drives AndroidJavaClass and AndroidJavaObject against DeviceSdk, which answers in place of a
// device. A call whose class, method and argument types are known is appended to
// DeviceSdk::Calls() as JSON, logged and, when a record file is set, written there as one line; a
// call that matches nothing yields null and a warning. Messages travel the other way: they are
// queued on the device side and handed to the receiver by Pump(), or at once by DeliverMessage().
// This state is static and shared by the tests, so the fixture resets it around each one.
constexpr const char* kAnalytics = "com.lumora.analytics.Analytics";
constexpr const char* kAds = "com.lumora.ads.AdsManager";

// std::variant_alternative_t accepts only a std::variant, so this also pins what JavaArg is. With
// the string first, a default-constructed JavaArg holds an empty string.
static_assert(std::is_same_v<std::variant_alternative_t<0, JavaArg>, std::string>);

class SdkBridgeTest : public ::testing::Test {
 protected:
  // Reset on both sides: a test neither inherits calls, receivers or absent mode from an earlier
  // one nor leaves its own behind.
  void SetUp() override { DeviceSdk::Reset(); }
  void TearDown() override { DeviceSdk::Reset(); }
};

// What the analytics bridge of the game does at start-up and for one event.
void GameAnalyticsCalls() {
  auto activity = AndroidJavaClass("com.unity3d.player.UnityPlayer").GetStaticObject("currentActivity");
  // In absent mode there is no activity to call, so the null must be tested before the arrow. A
  // null context is still a valid argument.
  std::shared_ptr<AndroidJavaObject> context = activity ? activity->CallObject("getApplicationContext") : nullptr;
  auto analytics = AndroidJavaClass(kAnalytics).CallStaticObject("instance");
  // Absent mode leaves here, which also skips the vibrator call below, so nothing is recorded or
  // logged.
  if (!analytics) return;
  analytics->Call("initThinkingData", {context, std::string("0123456789abcdef0123456789abcdef")});
  analytics->Call("logThinkingDataEvent", {"level_enter", R"({"game":"ShiGuan","index":1})"});
  analytics->Call("setThinkingDataUserProperty", {R"({"in_day":2})"});
  analytics->Call("logAdjustEvent", {"abc123"});
  AndroidJavaClass("com.lumora.tools.CommonUtils").CallStatic("vibrator", {35});
}

TEST_F(SdkBridgeTest, RecordsMethodNamesAndArgumentsInOrder) {
  GameAnalyticsCalls();
  // Seven records: reading the static field currentActivity is not a call and leaves none. The
  // first names the class of the activity object, not the class whose field held it, and an object
  // argument is recorded by class name only. nlohmann::json turns a braced list into an object
  // only if each element is a pair starting with a string, so the args lists stay arrays.
  const std::vector<json> expected = {
      {{"class", "com.unity3d.player.UnityPlayerActivity"}, {"method", "getApplicationContext"}, {"args", json::array()}},
      {{"class", kAnalytics}, {"method", "instance"}, {"args", json::array()}},
      {{"class", kAnalytics},
       {"method", "initThinkingData"},
       {"args", {{{"object", "android.app.Application"}}, "0123456789abcdef0123456789abcdef"}}},
      {{"class", kAnalytics},
       {"method", "logThinkingDataEvent"},
       {"args", {"level_enter", R"({"game":"ShiGuan","index":1})"}}},
      {{"class", kAnalytics}, {"method", "setThinkingDataUserProperty"}, {"args", {R"({"in_day":2})"}}},
      {{"class", kAnalytics}, {"method", "logAdjustEvent"}, {"args", {"abc123"}}},
      {{"class", "com.lumora.tools.CommonUtils"}, {"method", "vibrator"}, {"args", {35}}},
  };
  EXPECT_EQ(DeviceSdk::Calls(), expected);
}

// The warning for an unmatched call quotes its arguments, so masking has to work on this path too,
// where no signature was found to say which ones are secret.
TEST_F(SdkBridgeTest, SecretArgumentsAreMaskedEvenInACallOfTheWrongTypes) {
  LogCapture log;
  // ints where the SDK takes longs: no such method, and the warning still hides the secrets.
  AndroidJavaClass("com.adjust.sdk.Adjust")
      .CallStatic("initSdk", {std::string("q1w2e3r4t5y6"), 918273645, 1029384756, 564738291, 1122334455, 998877665, true,
                              std::string("")});
  // Fatal on a mismatch, because the next line indexes the first warning.
  ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  const std::string warning = log.Texts(LogLevel::Warning)[0];
  EXPECT_NE(warning.find("initSdk"), std::string::npos);
  for (const std::string secret : {"q1w2e3r4t5y6", "918273645", "1029384756", "564738291", "1122334455", "998877665"})
    EXPECT_EQ(warning.find(secret), std::string::npos) << warning;
  // A call that matched no method must not be recorded as if it had reached the SDK.
  EXPECT_TRUE(DeviceSdk::Calls().empty());
}

TEST_F(SdkBridgeTest, EachCallIsLoggedAsCompactJson) {
  LogCapture log;
  AndroidJavaClass("com.lumora.tools.CommonUtils").CallStatic("vibrator", {35});
  // nlohmann::json keeps object keys sorted, which gives args, class, method here whatever order
  // they were set in.
  EXPECT_TRUE(log.Contains(R"(SDK {"args":[35],"class":"com.lumora.tools.CommonUtils","method":"vibrator"})"));
}

TEST_F(SdkBridgeTest, ArgumentsKeepTheirJsonKinds) {
  struct Case {
    JavaArg arg;
    json expected;
  };
  // One row for each kind of argument. The 1 << 40 row does not fit 32 bits, so a narrowing
  // conversion would show, and 0.25 is exact in both float and double, so the float row can be
  // compared without a tolerance.
  const Case cases[] = {
      {JavaArg("text"), "text"},  // a literal is a string, not a bool
      {JavaArg(std::string("找出不同")), "找出不同"},
      {JavaArg(7), 7},
      {JavaArg(int64_t{1} << 40), int64_t{1} << 40},
      {JavaArg(0.5), 0.5},
      {JavaArg(0.25f), 0.25},
      {JavaArg(true), true},
      {JavaArg(std::shared_ptr<AndroidJavaObject>()), nullptr},
      {JavaArg(std::make_shared<AndroidJavaObject>("android.app.Application")), {{"object", "android.app.Application"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.dump());
    EXPECT_EQ(DeviceSdk::ArgToJson(c.arg), c.expected);
  }
  // Looks at the variant itself, since the JSON above shows only the converted result.
  EXPECT_TRUE(std::holds_alternative<std::string>(JavaArg("text")));
}

TEST_F(SdkBridgeTest, SingletonsAreTheSameObject) {
  auto a = AndroidJavaClass(kAnalytics).CallStaticObject("instance");
  auto b = AndroidJavaClass(kAnalytics).CallStaticObject("instance");
  // Two nulls would also compare equal below, so the first must be shown to exist.
  ASSERT_TRUE(a);
  // shared_ptr equality compares addresses: this is one object, not two of the same class.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->className(), kAnalytics);
  EXPECT_NE(AndroidJavaClass(kAds).CallStaticObject("instance"), a);
}

TEST_F(SdkBridgeTest, UnknownClassesMethodsAndSignaturesAreAbsent) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<AndroidJavaObject>()> call;
    std::string warning;
  };
  auto analytics = AndroidJavaClass(kAnalytics).CallStaticObject("instance");
  // Fetching the singleton was itself recorded. Clearing the record here lets the check after the
  // loop demand that it is empty, while the object stays usable.
  DeviceSdk::Clear();
  // Methods are looked up by name and argument types together, so a known name with too few
  // arguments, or with the text "35" in place of the number 35, is as absent as an unknown name.
  const Case cases[] = {
      {"unknown class", [] { return AndroidJavaClass("com.example.Nope").CallStaticObject("instance"); },
       "SDK: class com.example.Nope not found"},
      {"unknown static", [] { return AndroidJavaClass(kAds).CallStaticObject("getInstance"); },
       "SDK: no method com.lumora.ads.AdsManager.getInstance for arguments []"},
      {"unknown method", [&] { return analytics->CallObject("logEvent", {"x"}); },
       "SDK: no method com.lumora.analytics.Analytics.logEvent for arguments [\"x\"]"},
      {"too few arguments", [&] { return analytics->CallObject("logThinkingDataEvent", {"level_enter"}); },
       "SDK: no method com.lumora.analytics.Analytics.logThinkingDataEvent for arguments [\"level_enter\"]"},
      {"wrong type", [] { return AndroidJavaClass("com.lumora.tools.CommonUtils").CallStaticObject("vibrator", {"35"}); },
       "SDK: no method com.lumora.tools.CommonUtils.vibrator for arguments [\"35\"]"},
      {"unknown field", [] { return AndroidJavaClass("com.unity3d.player.UnityPlayer").GetStaticObject("activity"); },
       "SDK: no field com.unity3d.player.UnityPlayer.activity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so the comparison sees that case's single warning and none
    // from the rows before.
    LogCapture log;
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
  }
  EXPECT_TRUE(DeviceSdk::Calls().empty());
  EXPECT_FALSE(AndroidJavaClass("com.example.Nope").Exists());
  EXPECT_TRUE(AndroidJavaClass(kAds).Exists());
}

TEST_F(SdkBridgeTest, AbsentModeRecordsNothingAndAnswersNull) {
  // Taken while the SDK still answers, because absent mode gives out no objects; it is needed for
  // the call further down.
  auto earlier = AndroidJavaClass(kAnalytics).CallStaticObject("instance");
  DeviceSdk::Clear();
  DeviceSdk::SetAbsent(true);
  LogCapture log;
  GameAnalyticsCalls();
  EXPECT_EQ(AndroidJavaClass(kAnalytics).CallStaticObject("instance"), nullptr);
  EXPECT_EQ(AndroidJavaClass("com.unity3d.player.UnityPlayer").GetStaticObject("currentActivity"), nullptr);
  EXPECT_FALSE(AndroidJavaClass(kAds).Exists());
  earlier->Call("logAdjustEvent", {"abc123"});  // an object from before does nothing either
  EXPECT_TRUE(DeviceSdk::Calls().empty());
  EXPECT_TRUE(log.lines().empty());  // silent: no SDK lines and no warnings
  DeviceSdk::SetAbsent(false);
  GameAnalyticsCalls();
  // The same sequence is recorded in full again, so absent mode is a switch and does no lasting
  // damage to the lookups.
  EXPECT_EQ(DeviceSdk::Calls().size(), 7u);
}

TEST_F(SdkBridgeTest, RecordFileHoldsTheSameLines) {
  engine_test::TempDir dir;
  const std::string path = dir.File("sdk_calls.jsonl");
  // The earlier line must end in a newline, or the first recorded call would be joined to it and
  // fail to parse.
  engine_test::WriteFile(path, "{\"from\":\"an earlier run\"}\n");
  DeviceSdk::SetRecordFile(path);
  GameAnalyticsCalls();
  // Flushed per line: readable while the file is still open.
  std::vector<json> lines;
  std::istringstream in(engine_test::ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  // Seven calls plus the line from the earlier run make eight.
  ASSERT_EQ(lines.size(), DeviceSdk::Calls().size() + 1);
  EXPECT_EQ(lines.front(), json({{"from", "an earlier run"}}));  // appended, not replaced
  EXPECT_EQ(std::vector<json>(lines.begin() + 1, lines.end()), DeviceSdk::Calls());
  // From here on the file must stop growing: the vibrator call that follows leaves it at the same
  // eight newlines.
  DeviceSdk::SetRecordFile("");
  AndroidJavaClass("com.lumora.tools.CommonUtils").CallStatic("vibrator", {35});
  const std::string after = engine_test::ReadFile(path);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), static_cast<long>(lines.size()));
}

TEST_F(SdkBridgeTest, UnopenableRecordFileIsAnErrorButCallsGoOn) {
  engine_test::TempDir dir;
  LogCapture log;
  // The parent folders do not exist, so the file cannot be created. That costs one error when it
  // is set, not one for each call.
  DeviceSdk::SetRecordFile(dir.File("missing/folder/sdk_calls.jsonl"));
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  GameAnalyticsCalls();
  EXPECT_EQ(DeviceSdk::Calls().size(), 7u);
}

TEST_F(SdkBridgeTest, InitAdsQueuesInitSucceedForTheNextPump) {
  std::vector<std::string> got;
  DeviceSdk::SetMessageReceiver([&](const std::string& m) { got.push_back(m); });
  auto ads = AndroidJavaClass(kAds).CallStaticObject("instance");
  ASSERT_TRUE(ads);
  ads->Call("initAds");
  EXPECT_TRUE(got.empty());  // not during the call
  // The singleton lookup was recorded first, so initAds is the last entry.
  EXPECT_EQ(DeviceSdk::Calls().back(), json({{"class", kAds}, {"method", "initAds"}, {"args", json::array()}}));
  // Pump returns how many messages it delivered; the second Pump below finds the queue empty.
  EXPECT_EQ(DeviceSdk::Pump(), 1);
  EXPECT_EQ(got, std::vector<std::string>{"INIT_SUCCEED"});
  EXPECT_EQ(DeviceSdk::Pump(), 0);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(SdkBridgeTest, MessagesArriveInOrderAndLateOnesWaitForTheNextPump) {
  std::vector<std::string> got;
  // Queues a message from inside a delivery, the way game code may react to one callback by
  // causing another.
  DeviceSdk::SetMessageReceiver([&](const std::string& m) {
    got.push_back(m);
    if (m == "REWARD_OPEN") DeviceSdk::QueueMessage("REWARD_COMPLETE");
  });
  DeviceSdk::DeliverMessage("INIT_SUCCEED");  // at once
  EXPECT_EQ(got, std::vector<std::string>{"INIT_SUCCEED"});
  DeviceSdk::QueueMessage("BANNER_IMPRESSION");
  DeviceSdk::QueueMessage("REWARD_OPEN");
  // Only the two messages waiting when the pump began are delivered. REWARD_COMPLETE, queued
  // during the second, stays for the next pump, so a receiver that keeps queueing cannot hold one
  // pump for ever.
  EXPECT_EQ(DeviceSdk::Pump(), 2);
  EXPECT_EQ(got, (std::vector<std::string>{"INIT_SUCCEED", "BANNER_IMPRESSION", "REWARD_OPEN"}));
  EXPECT_EQ(DeviceSdk::Pump(), 1);
  EXPECT_EQ(got.back(), "REWARD_COMPLETE");
}

// Relies on the reset in SetUp having dropped any receiver an earlier test installed.
TEST_F(SdkBridgeTest, MessageWithoutReceiverWarns) {
  LogCapture log;
  DeviceSdk::DeliverMessage("INIT_SUCCEED");
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"SDK: message INIT_SUCCEED has no receiver"});
}

TEST_F(SdkBridgeTest, AbsentModeStartsNoAdSdk) {
  int got = 0;
  DeviceSdk::SetMessageReceiver([&](const std::string&) { ++got; });
  DeviceSdk::SetAbsent(true);
  // Built directly, because in absent mode the singleton lookup would return null and there would
  // be nothing to call.
  auto ads = std::make_shared<AndroidJavaObject>(kAds);
  ads->Call("initAds");
  EXPECT_EQ(DeviceSdk::Pump(), 0);
  EXPECT_EQ(got, 0);
}

}  // namespace
}  // namespace engine
