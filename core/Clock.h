// The wall clock the player records read (settable by tests), and local calendar dates as text.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Core {

// A local calendar date and time of day, as the player's phone shows it.
struct LocalDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool SameDate(const LocalDateTime& o) const { return year == o.year && month == o.month && day == o.day; }
};

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // The system clock, or the time given to Set.
  static TimePoint Now();
  // Fixes "now" (tests, replays); UseSystem goes back to the real clock.
  static void Set(TimePoint t);
  static void UseSystem();

  // Local time of a time point, and the time point of a local date and time (a time that a
  // daylight-saving jump skips is moved as mktime does).
  static LocalDateTime ToLocal(TimePoint t);
  static TimePoint FromLocal(const LocalDateTime& local);
  static LocalDateTime LocalNow() { return ToLocal(Now()); }

  // "yyyy-MM-dd HH:mm:ss": the one form the game writes dates in.
  static std::string Format(const LocalDateTime& local);
  // Reads the written form and the other forms a stored date may have been written in by an older
  // build: "yyyy-MM-dd HH:mm:ss" with '-' or '/' between the date's parts and ' ' or 'T' before the
  // time, optional seconds, fractions and an AM/PM mark; "M/d/yyyy h:mm:ss AM" (month first); a
  // date alone. Nothing for any other text or an impossible date (2023-02-30, 25:00).
  static std::optional<LocalDateTime> Parse(const std::string& text);

  // Days from 2000-01-01 to the date (negative before it): equal for two times of one calendar day.
  static int64_t DaysFrom2000(const LocalDateTime& local);
};

}  // namespace Core
