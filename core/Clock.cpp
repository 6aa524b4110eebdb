// The settable wall clock, local time conversions and the reading of stored date texts.
#include "core/Clock.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace Core {
namespace {

// Empty means the system clock. As a function-local static it exists from the first call, even
// during static initialisation.
std::optional<Clock::TimePoint>& Fixed() {
  static std::optional<Clock::TimePoint> fixed;
  return fixed;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12, because it indexes the table; ValidDate tests the month before calling.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before, so the leap day falls at the end of
  // the counted year.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369 and doe 135080, so
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// A cursor over the text being read.
struct Reader {
  std::string_view s;
  size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  bool Peek(char c) const { return i < s.size() && s[i] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++i;
    return true;
  }
  void SkipSpaces() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  // A number of minDigits..maxDigits decimal digits.
  bool Int(int minDigits, int maxDigits, int& out) {
    // Callers ask for at most 9 digits, which an int holds. On failure out is unchanged but the
    // cursor may have moved, so the callers give up on the text.
    int n = 0, v = 0;
    while (i < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    if (n < minDigits) return false;
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return false;  // too many digits
    out = v;
    return true;
  }
  // w must be in capitals, since only the text is converted. The cursor moves only on a full
  // match.
  bool Word(std::string_view w) {
    if (s.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(s[i + k])) != w[k]) return false;
    i += w.size();
    return true;
  }
};

// "H:mm[:ss[.fff]] [AM|PM]" up to the end of the text.
bool ReadTime(Reader& r, LocalDateTime& out) {
  int h = 0, mi = 0, sec = 0;
  if (!r.Int(1, 2, h) || !r.Take(':') || !r.Int(2, 2, mi)) return false;
  if (r.Take(':')) {
    if (!r.Int(2, 2, sec)) return false;
    if (r.Take('.')) {
      // The fraction is checked for form and then dropped, as LocalDateTime stops at seconds.
      int fraction = 0;
      if (!r.Int(1, 9, fraction)) return false;
    }
  }
  r.SkipSpaces();
  if (r.Word("AM") || r.Word("PM")) {
    // Word has just stepped over two letters, so the first of them is at i - 2.
    const bool pm = r.s[r.i - 2] == 'P' || r.s[r.i - 2] == 'p';
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    h = (h % 12) + (pm ? 12 : 0);
  }
  if (!r.AtEnd() || h > 23 || mi > 59 || sec > 59) return false;
  out.hour = h;
  out.minute = mi;
  out.second = sec;
  return true;
}

bool ValidDate(const LocalDateTime& d) {
  // The month test must come before DaysInMonth, which would otherwise index outside its table.
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

// The rest of the text after a date: nothing, or a separator and a time.
bool ReadAfterDate(Reader& r, LocalDateTime& out, bool allowT) {
  // A date alone keeps the default time, 00:00:00.
  if (r.AtEnd()) return true;
  if (allowT && r.Take('T')) return ReadTime(r, out);
  if (!r.Take(' ')) return false;
  r.SkipSpaces();
  return ReadTime(r, out);
}

std::optional<LocalDateTime> YearFirst(std::string_view text) {
  Reader r{text};
  LocalDateTime d;
  if (!r.Int(4, 4, d.year)) return std::nullopt;
  // The second separator must equal the first, so "2023-01/02" is refused.
  const char sep = r.Peek('-') ? '-' : '/';
  if (!r.Take(sep) || !r.Int(1, 2, d.month) || !r.Take(sep) || !r.Int(1, 2, d.day)) return std::nullopt;
  if (!ReadAfterDate(r, d, sep == '-')) return std::nullopt;
  return d;
}

std::optional<LocalDateTime> MonthFirst(std::string_view text) {
  Reader r{text};
  LocalDateTime d;
  if (!r.Int(1, 2, d.month) || !r.Take('/') || !r.Int(1, 2, d.day) || !r.Take('/') || !r.Int(4, 4, d.year))
    return std::nullopt;
  if (!ReadAfterDate(r, d, false)) return std::nullopt;
  return d;
}

}  // namespace

Clock::TimePoint Clock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }
void Clock::Set(TimePoint t) { Fixed() = t; }
void Clock::UseSystem() { Fixed().reset(); }

LocalDateTime Clock::ToLocal(TimePoint t) {
  const std::time_t tt =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&tt, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Clock::TimePoint Clock::FromLocal(const LocalDateTime& l) {
  std::tm tm{};
  tm.tm_year = l.year - 1900;
  tm.tm_mon = l.month - 1;
  tm.tm_mday = l.day;
  tm.tm_hour = l.hour;
  tm.tm_min = l.minute;
  tm.tm_sec = l.second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

std::string Clock::Format(const LocalDateTime& l) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour, l.minute,
                l.second);
  return buf;
}

std::optional<LocalDateTime> Clock::Parse(const std::string& raw) {
  std::string_view text = raw;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // The order of the two tries does not affect the result: one form needs four leading digits and
  // the other allows at most two.
  std::optional<LocalDateTime> d = YearFirst(text);
  if (!d) d = MonthFirst(text);
  // The readers check only the form of the date, so its ranges are checked here for both.
  if (!d || !ValidDate(*d)) return std::nullopt;
  return d;
}

int64_t Clock::DaysFrom2000(const LocalDateTime& l) {
  return DaysFromCivil(l.year, static_cast<unsigned>(l.month), static_cast<unsigned>(l.day)) -
         DaysFromCivil(2000, 1, 1);
}

}  // namespace Core
