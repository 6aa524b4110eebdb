// The player's counters, the day's opening count across dates, stored dates in other forms, and the clock's texts.
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/UserModel.h"
#include "core/records_fixture.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Model/HallModel.h"

using Core::Clock;
using Core::LocalDateTime;
using Core::UserModel;
using testing_support::LocalTime;

namespace {

// Tests the player's counters and the count of openings per day by launching the models again and
// again on one settings store under a set clock, then covers the clock's parsing, formatting and
// day arithmetic. A launch builds a fresh registry but keeps the store, so what a later launch
// sees of an earlier one comes from stored values. Each launch also clears the recorded SDK calls,
// so the reports read afterwards belong to the latest launch alone. Most user model tests seed or
// wipe the store, launch, and compare both the stored values and the reports.
struct UserModelTest : ::testing::Test {
  testing_support::Records fw;
  // Refers to a store held by fw, so it must be declared after it.
  engine::SettingsStore& store = fw.store.store();

  // Collects the in_day values reported since the calls were last cleared, in call order. User
  // property reports that carry other keys are skipped.
  std::vector<int> InDayReports() {
    std::vector<int> out;
    for (const auto& j : fw.JsonArgsOf("setThinkingDataUserProperty", 0))
      if (j.contains("in_day")) out.push_back(j["in_day"].get<int>());
    return out;
  }
};

TEST_F(UserModelTest, FirstLaunchCountsOneAndReportsIt) {
  fw.Launch(LocalTime(2024, 3, 15, 10, 0, 0));
  ASSERT_NE(UserModel::Ins, nullptr);
  EXPECT_EQ(store.GetInt("OneDayOpenCount"), 1);
  EXPECT_EQ(store.GetString("PreOpenDay"), "2024-03-15 10:00:00");
  EXPECT_EQ(InDayReports(), std::vector<int>{1});
}

TEST_F(UserModelTest, ModelsAreCreatedAndPublishedInOrder) {
  Core::ZefGL::ModelMgr().OnInit();
  const auto& models = Core::ZefGL::ModelMgr().models();
  ASSERT_EQ(models.size(), 3u);
  // Compares addresses: each static handle must point at the very object the registry owns, not at
  // another instance.
  EXPECT_EQ(models[0].get(), UserModel::Ins);
  EXPECT_EQ(models[1].get(), Hall::Scripts::Model::HallModel::Ins);
  EXPECT_EQ(models[2].get(), Hall::Scripts::Model::GameModel::Ins);
  Core::ZefGL::Reset();
  EXPECT_EQ(UserModel::Ins, nullptr);  // no handle outlives its model
}

struct DayCase {
  const char* label;
  Clock::TimePoint first;
  Clock::TimePoint second;
  int expected;  // the count after the second launch
};

TEST_F(UserModelTest, TheCountRestartsOnEveryNewLocalCalendarDate) {
  // The whole calendar date decides, not the time elapsed or the day number. From 23:59:59 to
  // 00:00:01 is two seconds and restarts at 1, while nearly 24 hours within one date give 2. A
  // date earlier than the stored one restarts the count too.
  const DayCase cases[] = {
      {"same day, later", LocalTime(2024, 3, 15, 0, 0, 5), LocalTime(2024, 3, 15, 23, 59, 59), 2},
      {"next day", LocalTime(2024, 3, 15, 10), LocalTime(2024, 3, 16, 9), 1},
      {"just after midnight", LocalTime(2024, 3, 15, 23, 59, 59), LocalTime(2024, 3, 16, 0, 0, 1), 1},
      {"same day number, another month", LocalTime(2024, 3, 15, 10), LocalTime(2024, 4, 15, 10), 1},
      {"same day and month, another year", LocalTime(2024, 3, 15, 10), LocalTime(2025, 3, 15, 10), 1},
      {"clock set back a day", LocalTime(2024, 3, 15, 10), LocalTime(2024, 3, 14, 10), 1},
      {"leap day to the next", LocalTime(2024, 2, 29, 22), LocalTime(2024, 3, 1, 1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the count and date left by the previous case would feed into the first launch
    // of this one.
    store.DeleteAll();
    fw.Launch(c.first);
    fw.Launch(c.second);
    EXPECT_EQ(store.GetInt("OneDayOpenCount"), c.expected);
    EXPECT_EQ(store.GetString("PreOpenDay"), Clock::Format(Clock::ToLocal(c.second)));
    // One entry, although there were two launches, since the second cleared the calls of the
    // first.
    EXPECT_EQ(InDayReports(), std::vector<int>{c.expected});
  }
}

TEST_F(UserModelTest, EachFurtherOpeningOfTheDayRaisesTheCount) {
  for (int i = 1; i <= 4; ++i) {
    // Openings at 9, 10, 11 and 12 o'clock of one date give counts 1 to 4.
    fw.Launch(LocalTime(2024, 3, 15, 8 + i));
    EXPECT_EQ(store.GetInt("OneDayOpenCount"), i);
    EXPECT_EQ(InDayReports(), std::vector<int>{i});
  }
  fw.Launch(LocalTime(2024, 3, 16, 8));
  EXPECT_EQ(store.GetInt("OneDayOpenCount"), 1);
}

struct StoredDateCase {
  const char* label;
  std::string stored;  // "PreOpenDay" as an older build may have left it
  int expected;        // the count after a launch on 2024-03-15 with 4 stored
  bool unreadable;
};

TEST_F(UserModelTest, APreOpenDayInAnotherFormIsReadAndAnUnreadableOneIsKeptAside) {
  // With 4 stored, a text read as 15 March gives 4 + 1 = 5; another day or an unreadable text
  // gives 1. The 30th of February has a valid form but names no real day, so it counts as
  // unreadable.
  const StoredDateCase cases[] = {
      {"the written form", "2024-03-15 08:00:00", 5, false},
      {"slashes, no leading zeros", "2024/3/15 8:00:00", 5, false},
      {"month first with AM/PM", "3/15/2024 8:00:00 AM", 5, false},
      {"ISO with T and fraction", "2024-03-15T08:00:00.123", 5, false},
      {"date alone", "2024-03-15", 5, false},
      {"another day", "3/14/2024 11:59:59 PM", 1, false},
      {"not a date", "Freitag, 15. März", 1, true},
      {"an impossible date", "2024-02-30 10:00:00", 1, true},
      {"empty", "", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    store.DeleteAll();
    store.SetInt("OneDayOpenCount", 4);
    store.SetString("PreOpenDay", c.stored);
    engine::LogCapture log;
    fw.Launch(LocalTime(2024, 3, 15, 10));
    EXPECT_EQ(store.GetInt("OneDayOpenCount"), c.expected);
    EXPECT_EQ(store.GetString("PreOpenDay"), "2024-03-15 10:00:00");  // always the one written form
    EXPECT_EQ(store.HasKey(UserModel::kUnreadablePreOpenDay), c.unreadable);
    if (c.unreadable) {
      EXPECT_EQ(store.GetString(UserModel::kUnreadablePreOpenDay), c.stored);
      EXPECT_FALSE(log.Texts(engine::LogLevel::Warning).empty());
    }
  }
}

TEST_F(UserModelTest, ACountAtTheTopOfItsRangeStaysThere) {
  // The largest 32-bit signed int: adding one would overflow, so the count is held there and still
  // reported.
  store.SetInt("OneDayOpenCount", 2147483647);
  store.SetString("PreOpenDay", "2024-03-15 08:00:00");
  fw.Launch(LocalTime(2024, 3, 15, 10));
  EXPECT_EQ(store.GetInt("OneDayOpenCount"), 2147483647);
  EXPECT_EQ(InDayReports(), (std::vector<int>{2147483647}));
  EXPECT_EQ(UserModel::Raised(2147483646), 2147483647);
  EXPECT_EQ(UserModel::Raised(2147483647), 2147483647);
  EXPECT_EQ(UserModel::Raised(0), 1);
}

TEST_F(UserModelTest, AnUnreadablePreOpenDayReachesTheLogCutAndEscaped) {
  // The first text is 20 MiB long and tests the cut; the second holds a line break, an escape and
  // a bell, which written raw could start a false log line or control a terminal. The store must
  // keep either text whole, while the log gets one short line.
  for (const std::string& stored : {std::string(20 * 1024 * 1024, 'z'), std::string("x\n[error] forged\x1b]0;t\x07")}) {
    store.DeleteAll();
    store.SetString("PreOpenDay", stored);
    engine::LogCapture log;
    fw.Launch(LocalTime(2024, 3, 15, 10));
    EXPECT_EQ(store.GetString(UserModel::kUnreadablePreOpenDay), stored);  // nothing is lost
    ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    const std::string line = log.Texts(engine::LogLevel::Warning)[0];
    EXPECT_LT(line.size(), 300u);
    EXPECT_EQ(line.find_first_of("\n\x1b\x07"), std::string::npos) << line;
  }
}

TEST_F(UserModelTest, CountersPersistAcrossARestartAndDefaultToZero) {
  fw.Launch(LocalTime(2024, 3, 15));
  // This reference belongs to the first launch's model. The second launch replaces the registry
  // and its models, so the checks after it go through Ins again.
  UserModel& user = *UserModel::Ins;
  EXPECT_EQ(user.PassedLevelCount(), 0);
  EXPECT_EQ(user.UsedPropCount(), 0);
  EXPECT_EQ(user.GetPropCount(), 0);
  EXPECT_EQ(user.SkipGameCount(), 0);
  user.SetPassedLevelCount(5);
  user.SetUsedPropCount(user.UsedPropCount() + 1);
  user.SetGetPropCount(2);
  user.SetSkipGameCount(3);
  fw.Launch(LocalTime(2024, 3, 16));
  EXPECT_EQ(UserModel::Ins->PassedLevelCount(), 5);
  EXPECT_EQ(UserModel::Ins->UsedPropCount(), 1);
  // Read straight from the store, which also pins the key names that existing saves depend on.
  EXPECT_EQ(store.GetInt("GetPropCount"), 2);
  EXPECT_EQ(store.GetInt("SkipGameCount"), 3);
}

// ---- the clock's texts

TEST(ClockTest, ParsesTheFormsADateMayBeStoredIn) {
  struct Case {
    const char* text;
    std::optional<LocalDateTime> expected;
  };
  // Twelve o'clock is the special case of the AM/PM forms: 12:00 AM is hour 0 and 12:30 PM stays
  // 12, while 1:30 pm becomes 13. Hour 13 with PM is refused. Time parts left out read as 0, but
  // mixed separators, trailing text and dates that do not exist give no value.
  const Case cases[] = {
      {"2024-03-15 08:05:09", LocalDateTime{2024, 3, 15, 8, 5, 9}},
      {"  2024-03-15 08:05:09 ", LocalDateTime{2024, 3, 15, 8, 5, 9}},
      {"2024/3/5 8:05:09", LocalDateTime{2024, 3, 5, 8, 5, 9}},
      {"2024-03-15T23:59", LocalDateTime{2024, 3, 15, 23, 59, 0}},
      {"3/5/2024 12:00:00 AM", LocalDateTime{2024, 3, 5, 0, 0, 0}},
      {"3/5/2024 12:30:00 PM", LocalDateTime{2024, 3, 5, 12, 30, 0}},
      {"3/5/2024 1:30:00 pm", LocalDateTime{2024, 3, 5, 13, 30, 0}},
      {"2024-02-29", LocalDateTime{2024, 2, 29, 0, 0, 0}},
      {"2023-02-29", std::nullopt},
      {"2024-13-01 00:00:00", std::nullopt},
      {"2024-03-15 24:00:00", std::nullopt},
      {"2024-03-15 10:60:00", std::nullopt},
      {"3/5/2024 13:00:00 PM", std::nullopt},
      {"2024-03-15 10:00:00 Z", std::nullopt},
      {"2024-03/15", std::nullopt},
      {"15.03.2024 10:00:00", std::nullopt},
      {"20240315", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = Clock::Parse(c.text);
    // Stops the test on a mismatch, so that neither optional is read below while empty.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(Clock::Format(*got), Clock::Format(*c.expected));
  }
}

TEST(ClockTest, FormatReadsBackAndDaysCountCalendarDays) {
  const LocalDateTime t{2031, 7, 4, 5, 6, 7};
  EXPECT_EQ(Clock::Format(t), "2031-07-04 05:06:07");
  EXPECT_EQ(Clock::Format(*Clock::Parse(Clock::Format(t))), "2031-07-04 05:06:07");
  EXPECT_EQ(Clock::DaysFrom2000({2000, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(Clock::DaysFrom2000({2000, 1, 2, 0, 0, 0}), 1);
  EXPECT_EQ(Clock::DaysFrom2000({2001, 1, 1, 0, 0, 0}), 366);  // 2000 was a leap year
  // One hour before day 0 is already day -1; the time of day does not round it towards 0.
  EXPECT_EQ(Clock::DaysFrom2000({1999, 12, 31, 23, 0, 0}), -1);
  EXPECT_EQ(Clock::DaysFrom2000({2024, 3, 15, 0, 0, 0}), Clock::DaysFrom2000({2024, 3, 15, 23, 59, 59}));
  // Only 25 hours apart, but two dates on, because 2024 has a 29 February between them.
  EXPECT_EQ(Clock::DaysFrom2000({2024, 3, 1, 0, 0, 0}) - Clock::DaysFrom2000({2024, 2, 28, 23, 0, 0}), 2);
}

TEST(ClockTest, ASetClockIsLocalTimeUntilTheSystemClockIsBack) {
  // The set clock is shared by the whole process and this test has no fixture to restore it, so it
  // must return to the system clock itself.
  Clock::Set(LocalTime(2024, 12, 31, 23, 59, 58));
  EXPECT_EQ(Clock::Format(Clock::LocalNow()), "2024-12-31 23:59:58");
  Clock::UseSystem();
  // The two clocks are read one after the other, so they are compared with some slack.
  EXPECT_LT(std::chrono::abs(Clock::Now() - std::chrono::system_clock::now()), std::chrono::seconds(5));
}

}  // namespace
