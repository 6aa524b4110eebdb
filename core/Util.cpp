// Util's numerals, conversions, formats, hashing and file operations, and the background writer.
#include "core/Util.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "core/Md5.h"
#include "engine/main_wake.h"
#include "engine/random.h"

namespace Core {
namespace fs = std::filesystem;

namespace {

// The index is the digit itself.
const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// Indexed by a digit's distance from the right end of its four-digit group; the ones place has no
// unit.
const char* const kPlaceUnits[] = {"", "十", "百", "千"};
// Indexed by how many groups follow to the right. Four entries cover sixteen digits, which is the
// limit ToChinese enforces.
const char* const kGroupUnits[] = {"", "万", "亿", "万亿"};

// Compares bytes, so a multi-byte suffix such as 零 works. The size test must come first: on a
// shorter text the subtraction would wrap around.
bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The result points into the caller's text and lives no longer than it does. A text of blanks
// alone gives an empty view, which the number parsers then reject.
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// A leading '+' is accepted like the usual number parsers do; from_chars itself only knows '-'.
std::string_view SkipPlus(std::string_view s) {
  // A lone "+" and doubled signs such as "+-5" keep their plus, so from_chars rejects them instead
  // of reading "+-5" as -5.
  if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+') return s.substr(1);
  return s;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Work queued by background threads for the main thread.
class MainThreadQueue {
 public:
  // May be called from any thread. The wake-up comes after the lock is released, so a main thread
  // that reacts at once does not have to wait for the mutex.
  void Post(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(fn));
    }
    engine::MainWake::Notify();
  }
  // Runs on the main thread and must not be called from inside a queued function: the count taken
  // at the start holds because nothing else removes entries.
  std::size_t Pump() {
    std::size_t n;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      n = queue_.size();  // what arrives meanwhile waits for the next frame
    }
    std::size_t done = 0;
    for (; done < n; ++done) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        fn = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the lock, so the function may Post again. It has already left the queue, so
      // if it throws, the entries behind it stay for the next Pump.
      fn();
    }
    return done;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

MainThreadQueue& MainQueue() {
  static MainThreadQueue queue;
  return queue;
}

// One worker thread runs the jobs in order, so two writes of the same file land as issued. At exit
// it finishes what is queued before the process ends.
class BackgroundWriter {
 public:
  BackgroundWriter() { MainQueue(); }  // constructed first, so destroyed after this writer
  // Setting the flag under the mutex keeps the worker from missing it between testing its
  // condition and going to sleep. The join then waits until Run has emptied the queue.
  ~BackgroundWriter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }
  void Post(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    // The page has no threads to spare: the job runs here, in order all the same.
    job();
    return;
#endif
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      // The thread starts with the first job, so a program that writes nothing in the background
      // has no worker. The check is under the mutex, so two first calls cannot both start one.
      if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    cv_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // The wait ended with no job left, so stop_ is set. Testing the queue rather than stop_ is
        // what lets jobs still waiting at shutdown run first.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Runs unlocked so that Post does not block during a slow write. A job must catch its own
      // exceptions, since one that escapes a thread ends the process.
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread worker_;
};

BackgroundWriter& Writer() {
  // Created at the first asynchronous write and destroyed at normal exit, when its destructor
  // drains the queue.
  static BackgroundWriter writer;
  return writer;
}

void CreateParentFolder(const std::string& filePath) {
  // A bare file name has an empty parent and needs no folder.
  const fs::path parent = fs::path(filePath).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
}

// Shared by the three public writers: mode chooses between appending and replacing, and operation
// names the caller in the error text. Binary mode keeps line ends exactly as given.
void WriteFile(const std::string& filePath, const std::string& content, std::ios::openmode mode,
               const char* operation) {
  CreateParentFolder(filePath);
  std::ofstream out(filePath, std::ios::binary | mode);
  if (!out)
    throw std::runtime_error(std::string(operation) + ": cannot open " + Quoted(filePath) + ": " + std::strerror(errno));
  out << content;
  if (mode & std::ios::app) out << '\n';
  // Closing before the check matters: buffered bytes may reach the disk only here, and the
  // stream's destructor would swallow a failure.
  out.close();
  if (out.fail()) throw std::runtime_error(std::string(operation) + ": cannot write " + Quoted(filePath));
}

}  // namespace

// Cuts the decimal text into groups of four counted from the right, writes each group with its
// place units and then adds the group's unit. 120305 becomes "12" and "0305", which give 十二万 and
// 零三百零五.
std::string Util::ToChinese(long long num) {
  if (num < 0) throw std::out_of_range("ToChinese: negative number " + std::to_string(num));
  const std::string digits = std::to_string(num);
  if (digits.size() > 16) throw std::out_of_range("ToChinese: more than sixteen digits: " + digits);

  std::vector<std::string> groups;
  // The leading group takes the odd digits, so the groups after it have exactly four. Five digits
  // leave a head of 1, eight leave none.
  const std::size_t head = digits.size() % 4;
  if (head != 0) groups.push_back(digits.substr(0, head));
  for (std::size_t i = head; i < digits.size(); i += 4) groups.push_back(digits.substr(i, 4));

  std::string out;
  const std::size_t groupCount = groups.size();
  for (std::size_t g = 0; g < groupCount; ++g) {
    const std::string& group = groups[g];
    const std::size_t n = group.size();
    bool allZero = true;
    for (std::size_t j = 0; j < n; ++j) {
      const int d = group[j] - '0';
      const std::size_t place = n - 1 - j;
      if (d != 0) allZero = false;
      if (d == 1) {
        // 十 rather than 一十 at the start of the number and right after a 零: 十二, 一千零十.
        if (place == 1 && (out.empty() || EndsWith(out, "零")))
          out += kPlaceUnits[place];
        else
          out += std::string(kDigits[1]) + kPlaceUnits[place];
      } else if (d >= 2) {
        out += std::string(kDigits[d]) + kPlaceUnits[place];
      } else if (j + 1 < n && group[j + 1] != '0' && !EndsWith(out, "零")) {
        // A run of zeros gives one 零, written at its last zero and only if another digit follows
        // in the group: 1001 is 一千零一, while the zeros of 1100 write nothing.
        out += kDigits[0];
      }
    }
    // A group of zeros gets no unit: 100000000 splits into 1, 0000, 0000 and reads 一亿, without a 万
    // behind it.
    if (g == 0 || !allZero) out += kGroupUnits[groupCount - 1 - g];
  }
  return out;
}

int Util::Random(int min, int max) { return engine::Random::Range(min, max); }
float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

// Rounds on decimal text instead of multiplying by 100, which would add binary error and could
// push a printed half to the wrong side. Infinities and NaN come back unchanged.
float Util::RoundTwoDecimals(float value) {
  if (!std::isfinite(value)) return value;
  char buf[128];
  // Without a precision, to_chars writes the shortest digits that read back as the same float; the
  // fixed format rules out an exponent, so the point can be searched for.
  const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(printed.ptr - buf));
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const auto dot = text.find('.');
  // At most two decimals are there already, so the float is returned untouched.
  if (dot == std::string_view::npos || text.size() - dot - 1 <= 2) return value;

  // The kept digits without their point, so that a carry can run through them as one number. At
  // least three are present, since fixed format writes a digit before the point.
  std::string kept = std::string(text.substr(0, dot)) + std::string(text.substr(dot + 1, 2));
  const std::string_view rest = text.substr(dot + 3);
  bool up;
  if (rest[0] != '5') {
    up = rest[0] > '5';
  } else {
    // A non-zero digit after the 5 puts the value above the half: 0.1251 goes up to 0.13, while
    // 0.125 stays at the even 0.12.
    const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
    up = beyondHalf || (kept.back() - '0') % 2 == 1;  // an exact half goes to the even neighbour
  }
  if (up) {
    // Carries through trailing nines. 9.996 keeps "999", which turns to "000" and gains a leading
    // 1; "1000" then reads 10.00.
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  const std::string rounded = std::string(negative ? "-" : "") + kept.substr(0, kept.size() - 2) + "." +
                              kept.substr(kept.size() - 2);
  float result = 0;
  std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
  return result;
}

long long Util::FloatToInteger(double v) {
  // The default rounding mode rounds to nearest, an exact half to even.
  const double r = std::nearbyint(v);
  // The upper bound is exclusive because the largest long long has no exact double; the nearest is
  // 2^63, one too many. Writing the test as a negation also catches NaN, which fails both
  // comparisons.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    throw std::out_of_range("Util: " + std::to_string(v) + " does not fit an integer");
  return static_cast<long long>(r);
}

// The whole trimmed text must be a number: "12x" and "12.5" stop the parser before the end and are
// refused. Range is tested first, so too many digits raise out_of_range rather than
// invalid_argument.
long long Util::TextToInteger(std::string_view text) {
  const std::string_view t = SkipPlus(Trim(text));
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("Util: " + Quoted(text) + " does not fit");
  if (ec != std::errc() || ptr != t.data() + t.size() || t.empty())
    throw std::invalid_argument("Util: not an integer text: " + Quoted(text));
  return v;
}

// Same rules as TextToInteger, with fractions and exponents accepted. from_chars ignores the
// locale, so the decimal separator is a point on every device.
float Util::TextToFloat(std::string_view text) {
  const std::string_view t = SkipPlus(Trim(text));
  float v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("Util: " + Quoted(text) + " does not fit");
  if (ec != std::errc() || ptr != t.data() + t.size() || t.empty())
    throw std::invalid_argument("Util: not a number text: " + Quoted(text));
  return v;
}

// The words match in any letter case. Other texts are read as numbers, so "0.0" is false and "2"
// is true, while an empty text throws.
bool Util::TextToBool(std::string_view text) {
  std::string lower(Trim(text));
  // The cast is required: tolower is undefined for negative values, which the bytes of non-ASCII
  // text can be where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  try {
    return TextToFloat(text) != 0.0f;
  } catch (const std::out_of_range&) {
    return true;  // too large to be a float, certainly not zero
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("Util.Bool: not a flag or number text: " + Quoted(text));
  }
}

// Dispatches on the stored JSON type, so a string holding digits converts like the number itself.
// Null, arrays and objects throw.
long long Util::JsonToInteger(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_integer: return j.get<long long>();
    // The parser stores non-negative integers as unsigned. ToInteger refuses those above
    // INT64_MAX, which would otherwise turn negative.
    case nlohmann::json::value_t::number_unsigned: return ToInteger(j.get<unsigned long long>());
    case nlohmann::json::value_t::number_float: return FloatToInteger(j.get<double>());
    case nlohmann::json::value_t::string: return TextToInteger(j.get_ref<const std::string&>());
    default: throw std::invalid_argument(std::string("Util: cannot convert a JSON ") + j.type_name());
  }
}

bool Util::JsonToBool(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Going through double may round a large integer but cannot turn a non-zero one into zero.
    case nlohmann::json::value_t::number_float: return j.get<double>() != 0.0;
    case nlohmann::json::value_t::string: return TextToBool(j.get_ref<const std::string&>());
    default: throw std::invalid_argument(std::string("Util: cannot convert a JSON ") + j.type_name());
  }
}

float Util::JsonToFloat(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? 1.0f : 0.0f;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return static_cast<float>(j.get<double>());
    case nlohmann::json::value_t::string: return TextToFloat(j.get_ref<const std::string&>());
    default: throw std::invalid_argument(std::string("Util: cannot convert a JSON ") + j.type_name());
  }
}

// Clamping keeps a channel within 0 to 255, so it cannot spill into its neighbour. (1, 0.5, 0)
// gives 255, 128, 0 and so 16711680 + 32768 = 16744448.
int Util::ColorToInt(const engine::Color& color) {
  auto channel = [](float c) { return static_cast<int>(std::lround(engine::Clamp01(c) * 255.0f)); };
  return channel(color.r) * 65536 + channel(color.g) * 256 + channel(color.b);
}

// Wall-clock time, which jumps when the system clock is set; do not rely on it to measure
// durations.
long long Util::GetTime() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Util::md5(const std::string& source) { return Md5::HexOf(source); }

std::string Util::md5file(const std::string& file) {
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + Quoted(file) + ": " + std::strerror(errno));
    Md5 digest;
    // Hashing in pieces keeps memory use constant for large files. The final short read fails but
    // still reports its bytes through gcount, so the loop takes them in before it ends.
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) digest.Update(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw std::runtime_error("cannot read " + Quoted(file));
    return Md5::Hex(digest.Final());
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
  }
}

void Util::WriteToFile(const std::string& filePath, const std::string& content) {
  WriteFile(filePath, content, std::ios::app, "WriteToFile");
}

void Util::WriteToFileCover(const std::string& filePath, const std::string& content) {
  WriteFile(filePath, content, std::ios::trunc, "WriteToFileCover");
}

void Util::WriteToFileAsync(const std::string& filePath, const std::string& content,
                            std::function<void()> finishCallback) {
  // The path and content are copied because the job may run after the caller's strings are gone.
  // mutable is needed so that the callback can be moved on to the main queue.
  Writer().Post([filePath, content, finishCallback = std::move(finishCallback)]() mutable {
    try {
      WriteFile(filePath, content, std::ios::trunc, "WriteToFileAsync");
    } catch (const std::exception& e) {
      // The log belongs to the main thread; report from there.
      MainQueue().Post([message = std::string(e.what())] { engine::Log::Error("WriteToFileAsync失败:" + message); });
      return;
    }
    if (finishCallback) MainQueue().Post(std::move(finishCallback));
  });
}

std::size_t Util::PumpMainThread() { return MainQueue().Pump(); }

// Throws at the first entry that cannot be handled, or when path is missing; what was deleted up
// to then stays deleted.
void Util::DeleteFolder(const std::string& path) {
  // Collect first: removing entries while iterating a directory may skip or repeat some.
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(path)) entries.push_back(entry);
  for (const auto& entry : entries) {
    // symlink_status describes the link itself. With status, a link to a folder would count as a
    // folder and its target would be emptied.
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      fs::remove(entry.path());
    } else if (fs::is_directory(status)) {
      // A folder without write permission cannot be emptied; clear that mark too.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      DeleteFolder(entry.path().string());
      // remove takes a directory only when it is empty, hence the recursion before it.
      fs::remove(entry.path());
    } else {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
      fs::remove(entry.path());
    }
  }
}

// std::tm counts years from 1900 and months from 0, so both are shifted.
std::string Util::DateTimeFormat(const std::tm& nDate) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", nDate.tm_year + 1900, nDate.tm_mon + 1,
                nDate.tm_mday, nDate.tm_hour, nDate.tm_min, nDate.tm_sec);
  return buf;
}

// localtime_r fills the local struct instead of a shared static one, so calls from several threads
// do not disturb each other. Fractions of a second are dropped.
std::string Util::DateTimeFormat(std::chrono::system_clock::time_point nDate) {
  const std::time_t t = std::chrono::system_clock::to_time_t(nDate);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTimeFormat(local);
}

// The largest non-zero unit decides where the text starts, and the smaller ones are then written
// even when zero. For 90061, 90061 / 3600 is 25, and 25 % 24 leaves 1 hour beside the 1 day.
std::string Util::SecondFormatHMS(long long second) {
  const long long days = second / 86400;
  const long long hours = second / 3600 % 24;
  const long long minutes = second / 60 % 60;
  const long long seconds = second % 60;
  auto s = [](long long v) { return std::to_string(v); };
  if (second < 60) return s(seconds) + "秒";
  if (second < 3600) return s(minutes) + "分" + s(seconds) + "秒";
  if (second < 86400) return s(hours) + "时" + s(minutes) + "分" + s(seconds) + "秒";
  return s(days) + "天" + s(hours) + "时" + s(minutes) + "分" + s(seconds) + "秒";
}

// Uses its own generator, so the sequence of engine::Random is not advanced. Values may repeat.
std::vector<int> Util::GenerateRandom(int length, int max) {
  if (length <= 0 || max <= 0) return {};
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  std::mt19937 gen(seed);
  // The distribution includes both ends, hence max - 1.
  std::uniform_int_distribution<int> pick(0, max - 1);
  std::vector<int> out(static_cast<std::size_t>(length));
  for (int& v : out) v = pick(gen);
  return out;
}

bool Util::IsHandset(const std::string& str_handset) {
  // Compiled once, on the first call, since building a regex costs far more than matching one.
  static const std::regex pattern("^1[3456789]\\d{9}$");
  return std::regex_match(str_handset, pattern);
}

void Util::ShowWaitLoading(std::function<void()> action) { engine::Log::Warning("待补充：ShowWaitLoading"); }
void Util::HideWaitLoading() { engine::Log::Warning("待补充：HideWaitLoading"); }

std::string Util::GetFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("GetFileText: cannot open " + Quoted(path) + ": " + std::strerror(errno));
  std::ostringstream text;
  // An empty file inserts no characters, which marks text as failed, yet str() still returns an
  // empty string.
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("GetFileText: cannot read " + Quoted(path));
  return text.str();
}

}  // namespace Core
