// Floating-point <charconv> as the browser build has it (cmake/web-include/charconv fills in what the
// toolchain's library lacks), checked against the standard's rules. Built by scripts/web.sh, run with
// node by the web_charconv test; prints "N passed, M failed" and fails on any failure.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Compares std::from_chars and std::to_chars for float and double with fixed expectations, without
// a test framework. main feeds tables of cases to CheckRead, CheckWrite and CheckRoundTrip, which
// all report through Expect. Expect keeps the two counters and prints each failure but never
// stops, so one run shows every deviation. The counters decide the exit status at the end.
int passed = 0, failed = 0;

void Expect(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// One text and what reading it must give. On an error the last two fields are not compared.
struct ReadCase {
  const char* text;
  std::errc ec;
  size_t used;   // characters taken
  double value;  // when ec is no error; NAN for "not a number"
};

// Reads one case as T. The output starts at -12345, which both types hold exactly and no case
// expects, so a write made despite an error shows up.
template <class T>
void CheckRead(const ReadCase& c, const char* type) {
  const T untouched = static_cast<T>(-12345.0);
  T v = untouched;
  const size_t n = std::strlen(c.text);
  const auto r = std::from_chars(c.text, c.text + n, v);
  const std::string name = std::string(type) + " from \"" + c.text + "\"";
  Expect(r.ec == c.ec, name + ": error code");
  if (c.ec == std::errc()) {
    Expect(static_cast<size_t>(r.ptr - c.text) == c.used, name + ": characters taken");
    // NaN is unequal to itself, so comparing with == would fail even on a correct result.
    if (std::isnan(c.value)) Expect(std::isnan(v), name + ": not a number");
    else Expect(v == static_cast<T>(c.value), name + ": value");
  } else {
    Expect(v == untouched, name + ": value left alone");
    // Only for text that is no number must the pointer stay at the start; for a value out of range
    // its position is not checked.
    if (c.ec == std::errc::invalid_argument) Expect(r.ptr == c.text, name + ": nothing taken");
  }
}

// asFloat picks the overload, which matters because the shortest text depends on the type: 0.1 as
// a float is written "0.1", while the same float widened to double would need 0.10000000149011612.
void CheckWrite(double value, bool asFloat, const char* format, const char* expected) {
  char buf[64];
  std::to_chars_result r;
  const bool fixed = std::strcmp(format, "fixed") == 0;
  if (asFloat)
    r = fixed ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::fixed)
              : std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
  else
    r = fixed ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
              : std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the end has to come from the returned pointer.
  const std::string got(buf, r.ptr);
  Expect(r.ec == std::errc() && got == expected,
         std::string(asFloat ? "float " : "double ") + format + " " + expected + ": got " + got);
}

// Writes a value in both forms and reads it back. The text must be used up completely and give
// exactly the same value, with no tolerance.
template <class T>
void CheckRoundTrip(T value) {
  // The fixed form is long at the extremes: the largest double has 309 digits, and 5e-324 takes
  // 326 characters.
  char buf[512];
  for (bool fixed : {false, true}) {
    const auto w = fixed ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, value);
    T back = 0;
    const auto r = std::from_chars(buf, w.ptr, back);
    Expect(w.ec == std::errc() && r.ec == std::errc() && r.ptr == w.ptr && back == value,
           "round trip of " + std::string(buf, w.ptr) + (fixed ? " (fixed)" : ""));
  }
}

}  // namespace

int main() {
  const double inf = std::numeric_limits<double>::infinity();
  // These hold for both types: the finite values are exact in a float, and 1e400 and 1e-400 lie
  // outside the range of a double as well.
  const ReadCase both[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-2.25e3", std::errc(), 7, -2250},
      {".5", std::errc(), 2, 0.5},
      {"3.5abc", std::errc(), 3, 3.5},
      {"0x10", std::errc(), 1, 0},  // no hexadecimal in the general format
      {"-0x1p3", std::errc(), 2, -0.0},
      {"inf", std::errc(), 3, inf},
      {"-infinity", std::errc(), 9, -inf},
      {"nan", std::errc(), 3, NAN},
      {"+1", std::errc::invalid_argument, 0, 0},  // no plus sign
      {" 1", std::errc::invalid_argument, 0, 0},  // no leading space
      {"", std::errc::invalid_argument, 0, 0},
      {"-", std::errc::invalid_argument, 0, 0},
      {"abc", std::errc::invalid_argument, 0, 0},
      {"e5", std::errc::invalid_argument, 0, 0},
      {"1e400", std::errc::result_out_of_range, 0, 0},
      {"-1e400", std::errc::result_out_of_range, 0, 0},
      {"1e-400", std::errc::result_out_of_range, 0, 0},
  };
  for (const auto& c : both) {
    CheckRead<double>(c, "double");
    CheckRead<float>(c, "float");
  }
  // Within a double's range, beyond a float's.
  CheckRead<float>({"1e40", std::errc::result_out_of_range, 0, 0}, "float");
  CheckRead<double>({"1e40", std::errc(), 4, 1e40}, "double");

  CheckWrite(0.1, true, "general", "0.1");
  CheckWrite(1.0 / 3, false, "general", "0.3333333333333333");
  CheckWrite(1.0 / 3, true, "general", "0.33333334");
  CheckWrite(100, true, "fixed", "100");
  CheckWrite(0.125, true, "fixed", "0.125");
  CheckWrite(2.675, true, "fixed", "2.675");
  CheckWrite(-0.0, false, "general", "-0");
  CheckWrite(1e21, false, "general", "1e+21");
  CheckWrite(123456.0, false, "fixed", "123456");
  {
    // "123.5" needs five characters and gets three. The call must report the error and return the
    // end of the buffer, not a shortened number.
    char small[3];
    const auto r = std::to_chars(small, small + sizeof small, 123.5);
    Expect(r.ec == std::errc::value_too_large && r.ptr == small + sizeof small, "a buffer too small is refused");
  }
  // Includes limits and rounding: 1.17549435e-38 is the smallest normal float, and 16777217 is
  // 2^24 + 1, which a float stores as 16777216.
  for (float f : {0.1f, 2.675f, 1e-7f, 3.4e38f, 1.17549435e-38f, 16777217.0f, -7.25f, 123.456f})
    CheckRoundTrip(f);
  // 5e-324 is the smallest double above zero, and 9007199254740993 is 2^53 + 1, stored as
  // 9007199254740992.
  for (double d : {0.1, 2.675, 1e-300, 1.7976931348623157e308, 5e-324, 9007199254740993.0, -7.25})
    CheckRoundTrip(d);

  std::printf("%d passed, %d failed\n", passed, failed);
  // The exit status tells the caller about failures without its having to read the printed line.
  return failed == 0 ? 0 : 1;
}
