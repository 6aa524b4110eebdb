// Parsing of the mindloft command line.
#include "app/options.h"

#include <charconv>
#include <functional>
#include <string_view>
#include <vector>

namespace app {
namespace {

// A whole decimal number, nothing before or after it.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // from_chars would take a minus sign for a signed type, so the first character must be a digit:
  // "-5" is refused here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too large for T sets ec, and leftover text leaves end short of the last character, so
  // "12px" fails even though 12 was read.
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a whole number. Width may already be written when the height proves bad, so callers must
// ignore both on false.
bool ParseWindow(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0;
}

bool IsHttpUrl(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

// One row of the option table. ParseOptions uses takesValue to settle whether a value is required
// or forbidden before it calls apply, so the apply functions only judge the value's content.
struct Flag {
  const char* name;
  bool takesValue;
  // Stores the value; returns the reason when it is bad ("" when good).
  std::function<std::string(Options&, const std::string&)> apply;
};

// Built on the first call and kept for the whole run, so the Flag pointer that ParseOptions holds
// stays valid. A new option needs a row here and a line in UsageText, which is written by hand.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--data-dir", true, [](Options& o, const std::string& v) { o.dataDir = v; return std::string(); }},
      {"--config-url", true,
       [](Options& o, const std::string& v) {
         if (!IsHttpUrl(v)) return std::string("expected an http:// or https:// URL");
         o.configUrl = v;
         return std::string();
       }},
      {"--scene", true, [](Options& o, const std::string& v) { o.scene = v; return std::string(); }},
      {"--window", true,
       [](Options& o, const std::string& v) {
         // Parsed into locals first, so a bad size leaves the options untouched rather than half
         // changed.
         int w = 0, h = 0;
         if (!ParseWindow(v, w, h)) return std::string("expected WxH with positive whole numbers, e.g. 540x960");
         o.windowWidth = w;
         o.windowHeight = h;
         return std::string();
       }},
      {"--fullscreen", false, [](Options& o, const std::string&) { o.fullscreen = true; return std::string(); }},
      {"--headless", false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }},
      {"--seed", true,
       [](Options& o, const std::string& v) {
         uint64_t seed = 0;
         if (!ParseNumber(v, seed)) return std::string("expected a whole number from 0 to 18446744073709551615");
         o.seed = seed;
         return std::string();
       }},
      {"--no-sdk", false, [](Options& o, const std::string&) { o.noSdk = true; return std::string(); }},
      {"--script", true, [](Options& o, const std::string& v) { o.script = v; return std::string(); }},
      {"--verbose", false, [](Options& o, const std::string&) { o.verbose = true; return std::string(); }},
  };
  return flags;
}

}  // namespace

// Reads the line from left to right and stops at the first error; options applied before it stay
// in the result, so callers check ok() first. When a flag is repeated, the later value replaces
// the earlier one.
ParseResult ParseOptions(int argc, const char* const argv[]) {
  ParseResult r;
  std::vector<std::string> args;
  // A null argument becomes an empty string, which later ends as an unexpected argument unless it
  // follows a flag.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  // Help (then the version) wins over everything else on the line, good or bad.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      r.showHelp = true;
      return r;
    }
  for (const auto& a : args)
    if (a == "--version") {
      r.showVersion = true;
      return r;
    }
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only the first '=' splits, so "--script=a=b.txt" gives the name "--script" and the value
    // "a=b.txt". Words without a leading "--" are left whole.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = nullptr;
    for (const auto& f : Flags())
      if (name == f.name) flag = &f;
    if (!flag) {
      r.error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"";
      return r;
    }
    if (!flag->takesValue) {
      // Tests whether a value was given, not whether it has text, so "--headless=" is refused too.
      if (value) {
        r.error = name + " takes no value";
        return r;
      }
    } else if (!value) {
      // A following flag is not taken as the value: "--data-dir --headless" lacks the folder.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = name + " needs a value";
        return r;
      }
      // Advancing i keeps the value from being read as the next option. Only a leading "--" marks
      // a flag, so "--seed -1" takes "-1" here and fails later as a bad value.
      value = args[++i];
    }
    // Catches "--data-dir=" and a quoted empty argument. An empty string in Options means "use the
    // default", so letting it through would silently ignore the flag.
    if (flag->takesValue && value->empty()) {
      r.error = name + " needs a value";
      return r;
    }
    if (std::string why = flag->apply(r.options, value.value_or("")); !why.empty()) {
      // Only flags that take a value ever return a reason, so value is set whenever this line
      // runs.
      r.error = name + ": bad value \"" + *value + "\": " + why;
      return r;
    }
  }
  return r;
}

std::string VersionText() { return std::string("Mindloft ") + MINDLOFT_VERSION + "\n"; }

std::string UsageText() {
  return "Usage: mindloft [options]\n"
         "  --data-dir DIR     keep settings, tables and records in DIR\n"
         "                     (default: $MINDLOFT_DATA_DIR, else $XDG_DATA_HOME/Mindloft,\n"
         "                     else ~/.local/share/Mindloft)\n"
         "  --config-url URL   base URL of the remote configuration tables (http or https)\n"
         "  --scene NAME       start in scene NAME instead of Hall\n"
         "  --window WxH       window size in pixels, e.g. 540x960\n"
         "  --fullscreen       fill the screen\n"
         "  --headless         run without a window, rendering offscreen\n"
         "  --seed N           seed the random source with N (0 to 18446744073709551615)\n"
         "  --no-sdk           run as if the device SDK were missing\n"
         "  --script FILE      run the automation script FILE\n"
         "  --verbose          also print the SDK record and progress lines (always kept in\n"
         "                     mindloft.log in the data folder)\n"
         "  --version          print the version\n"
         "  -h, --help         show this text\n";
}

}  // namespace app
