// Tests of Util: numerals, random picks, conversions, formats, MD5, file writers, and the server envelope.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Md5.h"
#include "core/NBaseData.h"
#include "core/Util.h"
#include "engine/gfx/png_write.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"
#include "engine/random.h"

using Core::Util;
namespace fs = std::filesystem;

namespace {

// The tests feed fixed tables of inputs to Util and its helpers and compare the results, or check
// properties such as bounds and distinctness where the result is random. Tests that depend on
// particular draws seed engine::Random first, so a failure repeats. Log output is observed through
// LogCapture objects that must exist before the call under test. File tests share a fixture that
// gives each one its own temporary folder, and asynchronous results arrive only while the test
// itself pumps the main-thread queue.
TEST(UtilToChineseTest, Numerals) {
  // Digits are read in groups of four, joined by 万 and 亿. A run of skipped places gives one 零, as
  // in 1001. A ten loses its 一 at the start (11 is 十一) and after a gap (1010 is 一千零十), but keeps
  // it right after a hundred (110 is 一百一十). Zero gives empty text.
  const std::pair<long long, std::string> cases[] = {
      {0, ""},
      {1, "一"},
      {10, "十"},
      {11, "十一"},
      {12, "十二"},
      {20, "二十"},
      {21, "二十一"},
      {101, "一百零一"},
      {110, "一百一十"},
      {1001, "一千零一"},
      {1010, "一千零十"},
      {1100, "一千一百"},
      {10001, "一万零一"},
      {10010, "一万零十"},
      {100010, "十万零十"},
      {110000, "十一万"},
      {1000000, "一百万"},
      {100000000, "一亿"},
      {100000001, "一亿零一"},
      {1000000000000, "一万亿"},
      {9999999999999999, "九千九百九十九万亿九千九百九十九亿九千九百九十九万九千九百九十九"},
  };
  for (const auto& [num, text] : cases) EXPECT_EQ(Util::ToChinese(num), text) << num;
}

TEST(UtilToChineseTest, OutsideTheRange) {
  EXPECT_THROW(Util::ToChinese(-1), std::out_of_range);
  // Ten to the sixteenth is the first value refused; the last row of the table above, one less, is
  // the largest accepted.
  EXPECT_THROW(Util::ToChinese(10000000000000000), std::out_of_range);
}

TEST(UtilSecondFormatTest, Durations) {
  // Once a larger unit appears, the smaller ones are printed even when zero, so 3600 gives 1时0分0秒.
  // The last row uses each unit once: 90061 = 86400 + 3600 + 60 + 1.
  const std::pair<long long, std::string> cases[] = {
      {0, "0秒"},         {59, "59秒"},         {60, "1分0秒"},          {61, "1分1秒"},
      {3599, "59分59秒"}, {3600, "1时0分0秒"},  {86399, "23时59分59秒"}, {86400, "1天0时0分0秒"},
      {90061, "1天1时1分1秒"},
  };
  for (const auto& [second, text] : cases) EXPECT_EQ(Util::SecondFormatHMS(second), text) << second;
}

TEST(UtilRandomTest, RangesThroughTheEngineSource) {
  engine::Random::Seed(1);
  // Collecting the draws shows that the whole range is reachable, not just that nothing falls
  // outside it: 3 to 6 must each turn up, and 7 is excluded.
  std::set<int> ints;
  for (int i = 0; i < 500; ++i) {
    const int v = Util::Random(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    ints.insert(v);
    // The float overload may return its upper bound, unlike the integer one, hence LE rather than
    // LT below.
    const float f = Util::Random(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
  // Same seed, same draws: the picks go through the one seedable source.
  engine::Random::Seed(42);
  const int a = Util::Random(0, 1000000);
  engine::Random::Seed(42);
  EXPECT_EQ(Util::Random(0, 1000000), a);
}

TEST(UtilRandomGetTest, OneElement) {
  engine::Random::Seed(3);
  const std::vector<std::string> list = {"a", "b", "c"};
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(Util::RandomGet(list));
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
  // A single pick from an empty list has nothing to return and throws, whereas asking for a count
  // from an empty list gives an empty result, as a later test shows.
  EXPECT_THROW(Util::RandomGet(std::vector<int>{}), std::out_of_range);
}

TEST(UtilRandomGetTest, FewerThanTheListGivesDistinctElementsWithoutLog) {
  const std::vector<int> list = {10, 20, 30, 40, 50};
  // Twenty seeds keep the result from resting on one lucky draw.
  for (uint64_t seed = 0; seed < 20; ++seed) {
    engine::Random::Seed(seed);
    engine::LogCapture capture;
    const auto picked = Util::RandomGet(list, 3);
    ASSERT_EQ(picked.size(), 3u);
    // The list holds no duplicates, so three different values mean three different elements were
    // picked.
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 3u);
    for (int v : picked) EXPECT_NE(std::find(list.begin(), list.end(), v), list.end());
    EXPECT_FALSE(capture.Contains("输入参数错误"));
  }
}

TEST(UtilRandomGetTest, WholeListGivesAPermutationAndLogs) {
  const std::vector<int> list = {1, 2, 3};
  std::set<std::vector<int>> orders;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    engine::Random::Seed(seed);
    engine::LogCapture capture;
    auto picked = Util::RandomGet(list, 3);
    // The pick must be stored before the sort below; afterwards every seed would store {1, 2, 3}
    // and the check for more than one order would fail.
    orders.insert(picked);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, list);
    // Asking for as many elements as the list holds counts as a wrong argument, yet the call still
    // returns all of them and logs once.
    EXPECT_EQ(capture.Count("输入参数错误"), 1);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{"输入参数错误"});
  }
  EXPECT_GT(orders.size(), 1u);  // the order is drawn, not fixed
}

TEST(UtilRandomGetTest, TooFewDistinctElementsEndsWithAllOfThem) {
  struct Case {
    std::vector<int> list;
    int count;
    std::set<int> expected;
    bool logs;
  };
  // The log depends on the list's length, not on its distinct values: four sevens with a count of
  // 2 log nothing although only one element comes back, while {1, 1, 2} with a count of 3 does
  // log. No seed is needed, since these results are the same for any draw.
  const Case cases[] = {
      {{1, 1, 2}, 3, {1, 2}, true},
      {{7, 7, 7, 7}, 2, {7}, false},
      {{1, 2}, 5, {1, 2}, true},
      {{}, 2, {}, true},
      {{1, 2, 3}, 0, {}, false},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    const auto picked = Util::RandomGet(c.list, c.count);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()), c.expected);
    // The set comparison alone would hide repeats in the result; equal sizes rule them out.
    EXPECT_EQ(picked.size(), c.expected.size());
    EXPECT_EQ(capture.Contains("输入参数错误"), c.logs) << c.list.size() << " " << c.count;
  }
}

TEST(UtilConvertTest, IntegersAndFlags) {
  EXPECT_EQ(Util::Int(42), 42);
  // Surrounding spaces and one leading sign are accepted in text.
  EXPECT_EQ(Util::Int(" -17 "), -17);
  EXPECT_EQ(Util::Int(std::string("+5")), 5);
  EXPECT_EQ(Util::Int(2.5), 2);  // half to even
  EXPECT_EQ(Util::Int(3.5), 4);
  EXPECT_EQ(Util::Int(-2.5f), -2);
  EXPECT_EQ(Util::Int(2.6), 3);
  EXPECT_EQ(Util::Int(true), 1);
  EXPECT_EQ(Util::Int(nlohmann::json(7)), 7);
  // A JSON value is converted by what it holds: a string is parsed as text and a fraction is
  // rounded half to even, so 4.5 gives 4.
  EXPECT_EQ(Util::Int(nlohmann::json("8")), 8);
  EXPECT_EQ(Util::Int(nlohmann::json(4.5)), 4);
  EXPECT_EQ(Util::Long("3000000000"), 3000000000LL);
  EXPECT_EQ(Util::Long(nlohmann::json(9000000000LL)), 9000000000LL);

  // Two kinds of failure are kept apart. Malformed text or a JSON array is an invalid_argument,
  // while a proper number that does not fit is out_of_range: 3000000000 exceeds the int limit of
  // 2147483647 but is fine for Long.
  EXPECT_THROW(Util::Int("abc"), std::invalid_argument);
  EXPECT_THROW(Util::Int("1.5"), std::invalid_argument);
  EXPECT_THROW(Util::Int(""), std::invalid_argument);
  EXPECT_THROW(Util::Int("+-5"), std::invalid_argument);
  EXPECT_THROW(Util::Int("3000000000"), std::out_of_range);
  EXPECT_THROW(Util::Int(3e9), std::out_of_range);
  EXPECT_THROW(Util::Long("99999999999999999999"), std::out_of_range);
  EXPECT_THROW(Util::Int(nlohmann::json::array()), std::invalid_argument);

  EXPECT_TRUE(Util::Bool(1));
  EXPECT_FALSE(Util::Bool(0.0));
  // Text counts as a flag if it is a number, true when nonzero, or one of the true and false
  // words; anything else, such as "yes", throws instead of becoming false.
  EXPECT_TRUE(Util::Bool("2"));
  EXPECT_FALSE(Util::Bool(" 0 "));
  EXPECT_FALSE(Util::Bool("0.0"));
  EXPECT_TRUE(Util::Bool("True"));
  EXPECT_FALSE(Util::Bool("false"));
  EXPECT_TRUE(Util::Bool(nlohmann::json(true)));
  EXPECT_FALSE(Util::Bool(nlohmann::json("0")));
  EXPECT_THROW(Util::Bool("yes"), std::invalid_argument);
}

TEST(UtilConvertTest, FloatToTwoDecimalsHalfToEven) {
  // Ties are judged on the float's short decimal form, not its exact binary value. 2.675f is
  // stored slightly below 2.675 yet gives 2.68, because the 7 is odd; 1.245f is stored slightly
  // above yet gives 1.24, because the 4 is even. 1.2351 and 1.2449 are no ties and round normally.
  const std::pair<float, float> cases[] = {
      {1.234f, 1.23f}, {1.236f, 1.24f},   {1.235f, 1.24f},  {1.245f, 1.24f},   {0.125f, 0.12f},
      {0.375f, 0.38f}, {2.675f, 2.68f},   {-1.235f, -1.24f}, {-0.125f, -0.12f}, {1.2351f, 1.24f},
      {1.2449f, 1.24f}, {9.995f, 10.0f},  {0.005f, 0.0f},   {0.015f, 0.02f},   {1.5f, 1.5f},
      {3.0f, 3.0f},    {123456.789f, 123456.79f},
  };
  for (const auto& [in, out] : cases) EXPECT_FLOAT_EQ(Util::Float(in), out) << in;
  EXPECT_FLOAT_EQ(Util::Float(1.005), 1.0f);  // a double is taken as a float first: "1.005", a tie
  EXPECT_FLOAT_EQ(Util::Float(7), 7.0f);
  EXPECT_FLOAT_EQ(Util::Float("2.345"), 2.34f);
  EXPECT_FLOAT_EQ(Util::Float(" +0.555 "), 0.56f);
  EXPECT_FLOAT_EQ(Util::Float(nlohmann::json("1.255")), 1.26f);
  EXPECT_FLOAT_EQ(Util::Float(nlohmann::json(1.255)), 1.26f);
  // Infinity and NaN have no decimals to round and pass through without an exception.
  EXPECT_TRUE(std::isinf(Util::Float(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(Util::Float(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_THROW(Util::Float("x1"), std::invalid_argument);
}

TEST(UtilMiscTest, ColorToIntDropsAlpha) {
  // Red takes the high byte, then green, then blue: 18 * 65536 + 52 * 256 + 86 = 1193046, whatever
  // the alpha.
  for (int alpha : {0, 128, 255}) EXPECT_EQ(Util::ColorToInt(engine::Color::RGB8(18, 52, 86, alpha)), 1193046);
  EXPECT_EQ(Util::ColorToInt(engine::Color(1, 1, 1, 1)), 0xFFFFFF);
  EXPECT_EQ(Util::ColorToInt(engine::Color(0, 0, 0, 1)), 0);
}

TEST(UtilMiscTest, IsHandset) {
  // The whole text must match: eleven digits, with 13 and 19 accepted as a start and 12 refused.
  // Spaces are not trimmed here, unlike in the number conversions.
  const std::pair<const char*, bool> cases[] = {
      {"13812345678", true},  {"19900000000", true},  {"12812345678", false}, {"1381234567", false},
      {"138123456789", false}, {"23812345678", false}, {"1381234567a", false}, {" 13812345678", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(Util::IsHandset(text), ok) << text;
}

TEST(UtilMiscTest, MaxAbs) {
  EXPECT_FLOAT_EQ(Util::MaxAbs(std::vector<int>{-7, 3}), 7.0f);
  EXPECT_FLOAT_EQ(Util::MaxAbs(std::vector<int>{2, 5}), 5.0f);
  EXPECT_FLOAT_EQ(Util::MaxAbs(std::vector<float>{-1.5f, 1.25f}), 1.5f);
  EXPECT_FLOAT_EQ(Util::MaxAbs(std::vector<float>{-3.0f}), 3.0f);
  // An empty list has no largest magnitude, so the call throws rather than returning 0.
  EXPECT_THROW(Util::MaxAbs(std::vector<int>{}), std::invalid_argument);
}

TEST(UtilMiscTest, GenerateRandom) {
  // The second argument is an exclusive upper bound. The generator is not seeded here, so only
  // properties that hold for practically any draw are checked.
  const auto values = Util::GenerateRandom(200, 5);
  ASSERT_EQ(values.size(), 200u);
  for (int v : values) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 5);
  }
  EXPECT_GT(std::set<int>(values.begin(), values.end()).size(), 1u);
  // A count or bound that leaves nothing to draw gives an empty list, not an exception.
  EXPECT_TRUE(Util::GenerateRandom(0, 5).empty());
  EXPECT_TRUE(Util::GenerateRandom(5, 0).empty());
  EXPECT_TRUE(Util::GenerateRandom(-1, 5).empty());
}

TEST(UtilMiscTest, TimeAndDates) {
  using namespace std::chrono;
  // GetTime is bracketed by two readings of the same clock, cut to milliseconds in the same way,
  // so equality at either end is allowed.
  const long long before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const long long t = Util::GetTime();
  const long long after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, t);
  EXPECT_LE(t, after);

  // std::tm counts years from 1900 and months from 0, so tm_mon = 2 is March. The single-digit
  // fields check the zero padding.
  std::tm date{};
  date.tm_year = 2024 - 1900;
  date.tm_mon = 2;
  date.tm_mday = 5;
  date.tm_hour = 7;
  date.tm_min = 8;
  date.tm_sec = 9;
  EXPECT_EQ(Util::DateTimeFormat(date), "2024-03-05 07:08:09");

  const char* oldTz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldTz ? oldTz : "";
  // Time points are formatted in local time, so the zone is pinned to UTC to make the expected
  // texts hold on any machine; tzset makes the C library pick up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(Util::DateTimeFormat(system_clock::from_time_t(0)), "1970-01-01 00:00:00");
  EXPECT_EQ(Util::DateTimeFormat(system_clock::from_time_t(1700000000)), "2023-11-14 22:13:20");
  // A variable that was absent is removed again rather than set to empty, since an empty TZ does
  // not mean the same as none. Without this, later tests in the process would run in UTC.
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(UtilMiscTest, WaitLoadingPlaceholdersLogWarnings) {
  engine::LogCapture capture;
  Util::ShowWaitLoading([] {});
  Util::HideWaitLoading();
  // Comparing the whole list also fixes the order of the two warnings and rules out others.
  EXPECT_EQ(capture.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"待补充：ShowWaitLoading", "待补充：HideWaitLoading"}));
}

TEST(UtilMd5Test, Rfc1321Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"试管玩法", "4434e53c28f208ab2f7e2b99c8f5b745"},  // UTF-8 bytes
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(Util::md5(text), digest) << text;
}

// Builds repeatable binary data. Because 7 is odd, each 256-byte stretch contains every byte value
// once, zero included; index 37 gives 259 % 256 = 3. The digests in the tests below belong to
// exactly this formula.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7) % 256);
  return s;
}

TEST(UtilMd5Test, BlockBoundariesAndPiecewiseUpdates) {
  // MD5 pads with one byte and an 8-byte length up to a multiple of 64. With 55 bytes that makes
  // exactly 64, while 56 spills into a second block; 63, 64 and 65 surround the block edge itself.
  const std::pair<std::size_t, std::string> cases[] = {
      {55, "8d24280288a696559fd8d5aa1b6d8c6e"}, {56, "ef2c72b7254c92459e498eddd4ace573"},
      {63, "c4c8c6d513f4e1604eb18508a1769364"}, {64, "a2fcb39a253b9b785b1f97518fa37683"},
      {65, "e49fe82d0bb12967a196c85de313e446"}, {200000, "0dc70e7e16bbf09a7fd2ced0d7b72376"},
  };
  for (const auto& [n, digest] : cases) {
    const std::string data = Pattern(n);
    EXPECT_EQ(Core::Md5::HexOf(data), digest) << n;
    Core::Md5 pieces;
    // 13 does not divide 64, so pieces straddle block edges: the one starting at 52 covers bytes
    // 52 to 64. The last piece may be shorter, as substr stops at the end.
    for (std::size_t i = 0; i < n; i += 13) pieces.Update(std::string_view(data).substr(i, 13));
    EXPECT_EQ(Core::Md5::Hex(pieces.Final()), digest) << n << " in pieces";
  }
}

// Gives each test an empty folder and removes it afterwards, even if the test took away
// permissions inside it.
class UtilFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs apart; SetUp still clears the path in
    // case an earlier process left something there.
    dir = fs::temp_directory_path() /
          ("mindloft_util_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // A folder without write permission could not be emptied by remove_all, so owner rights are
    // restored first, for each folder before ++it descends into it. Links are skipped because
    // permissions would act on their target.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string P(const std::string& rel) const { return (dir / rel).string(); }
  // Binary mode lets line ends be compared byte for byte. A file that cannot be opened reads as
  // empty text.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Pumps the main-thread queue until done() or a few seconds passed.
  static bool PumpUntil(const std::function<bool()>& done) {
    // At most 500 rounds of 10 ms, about five seconds. done() is evaluated several times per round
    // and once more for the result, so it must have no side effects.
    for (int i = 0; i < 500 && !done(); ++i) {
      Util::PumpMainThread();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  fs::path dir;
};

TEST_F(UtilFileTest, Md5FileAndItsFailure) {
  const std::string data = Pattern(200000);
  Util::WriteToFileCover(P("blob.bin"), data);
  // This is the digest listed above for the same 200000 bytes, so hashing a file must agree with
  // hashing memory.
  EXPECT_EQ(Util::md5file(P("blob.bin")), "0dc70e7e16bbf09a7fd2ced0d7b72376");
  // A try block is used because the start of the message is checked as well as the type; rfind
  // with position 0 is a starts-with test.
  try {
    Util::md5file(P("missing.bin"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
  }
}

TEST_F(UtilFileTest, WriteToFileAppendsLinesAndCreatesFolders) {
  Util::WriteToFile(P("a/b/log.txt"), "first");
  Util::WriteToFile(P("a/b/log.txt"), "second");
  EXPECT_EQ(Read(P("a/b/log.txt")), "first\nsecond\n");
  EXPECT_EQ(Util::GetFileText(P("a/b/log.txt")), "first\nsecond\n");
}

TEST_F(UtilFileTest, WriteToFileCoverReplaces) {
  Util::WriteToFileCover(P("c/d/table.json"), "{\"x\":1,\"y\":2}");
  // The second text is shorter on purpose: if the old content were not cut off, its tail would
  // remain after the brackets.
  Util::WriteToFileCover(P("c/d/table.json"), "[]");
  EXPECT_EQ(Read(P("c/d/table.json")), "[]");
}

TEST_F(UtilFileTest, WriteFailuresReachTheCaller) {
  Util::WriteToFileCover(P("plain"), "x");
  EXPECT_ANY_THROW(Util::WriteToFileCover(P("plain/inside.txt"), "y"));  // a file where a folder should be
  EXPECT_ANY_THROW(Util::WriteToFile(P("plain/inside.txt"), "y"));
  EXPECT_THROW(Util::GetFileText(P("missing.txt")), std::runtime_error);
}

TEST_F(UtilFileTest, AsyncWriteCallsBackOnTheMainThreadAfterTheFileIsComplete) {
  // A megabyte makes it more likely that a callback fired too early would see an incomplete file.
  const std::string big(1 << 20, 'z');
  const std::thread::id mainThread = std::this_thread::get_id();
  // Plain variables are enough here, because the callback runs on this thread, inside
  // PumpMainThread.
  int calls = 0;
  std::string seen;
  bool onMain = false;
  // A null callback is accepted; this write is there to show that two writes to one path keep
  // their order.
  Util::WriteToFileAsync(P("async/one.txt"), "old", nullptr);
  Util::WriteToFileAsync(P("async/one.txt"), big, [&] {
    ++calls;
    onMain = std::this_thread::get_id() == mainThread;
    seen = Read(P("async/one.txt"));
  });
  // Gives the write time to finish in the background, so that a callback delivered without pumping
  // would show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls, 0);  // nothing is delivered outside PumpMainThread
  ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(seen, big);  // written in order: the later write wins, complete when the callback runs
  // One more pump checks that a delivered callback has left the queue.
  Util::PumpMainThread();
  EXPECT_EQ(calls, 1);
}

TEST_F(UtilFileTest, AsyncWriteFailureLogsAndDoesNotCallBack) {
  Util::WriteToFileCover(P("plain"), "x");
  engine::LogCapture capture;
  bool called = false;
  Util::WriteToFileAsync(P("plain/inside.txt"), "y", [&] { called = true; });
  // A failed write shows itself only in the log, so the captured errors are polled for the message
  // prefix.
  auto failed = [&] {
    for (const auto& line : capture.Texts(engine::LogLevel::Error))
      if (line.rfind("WriteToFileAsync失败:", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil(failed));
  EXPECT_FALSE(called);
}

TEST_F(UtilFileTest, DeleteFolderEmptiesButKeepsTheFolder) {
  Util::WriteToFileCover(P("target/readonly.txt"), "r");
  Util::WriteToFileCover(P("target/sub/deeper/file.txt"), "f");
  Util::WriteToFileCover(P("target/locked/inner.txt"), "i");
  Util::WriteToFileCover(P("outside/keep.txt"), "k");
  fs::permissions(P("target/readonly.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on this folder its entry cannot be removed by an ordinary user, so
  // DeleteFolder has to restore the rights before emptying it.
  fs::permissions(P("target/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_directory_symlink(dir / "outside", dir / "target" / "link");

  Util::DeleteFolder(P("target"));
  EXPECT_TRUE(fs::is_directory(P("target")));
  EXPECT_TRUE(fs::is_empty(P("target")));
  EXPECT_EQ(Read(P("outside/keep.txt")), "k");  // the link was removed, not followed

  EXPECT_THROW(Util::DeleteFolder(P("no_such_folder")), fs::filesystem_error);
}

TEST(NBaseDataTest, ReadsAndWritesTheEnvelope) {
  const auto full = nlohmann::json::parse(R"({"code":"0","message":"ok","data":[1,2,3],"pageInfo":"p1"})");
  const auto d = full.get<Core::NBaseData<std::vector<int>>>();
  EXPECT_EQ(d.code, "0");
  EXPECT_EQ(d.message, "ok");
  EXPECT_EQ(d.data, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.pageInfo, "p1");
  // Writing the envelope back must reproduce the parsed JSON, so the field names match in both
  // directions.
  EXPECT_EQ(nlohmann::json(d), full);

  // A numeric code is turned into text, and a null data or an absent message leaves the field at
  // its empty default.
  const auto sparse = nlohmann::json::parse(R"({"code":200,"data":null})").get<Core::NBaseData<std::vector<int>>>();
  EXPECT_EQ(sparse.code, "200");
  EXPECT_EQ(sparse.message, "");
  EXPECT_TRUE(sparse.data.empty());

  const auto empty =
      nlohmann::json::parse(R"({"code":"1","message":"none","data":{}})").get<Core::NBaseData<Core::NEmptyData>>();
  EXPECT_EQ(empty.message, "none");
  // A payload type without fields is written as {} rather than null.
  EXPECT_EQ(nlohmann::json(empty)["data"], nlohmann::json::object());
}

std::string ToBase64(const std::vector<uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes form one 24-bit number, with missing bytes at the end counted as zero. The bytes
    // of "not" give 0x6E6F74, whose six-bit parts 27, 38, 61 and 52 select "bm90".
    const uint32_t n = uint32_t{bytes[i]} << 16 | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    // Places without an input byte become '=', so one leftover byte ends in two of them and the
    // length stays a multiple of four.
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

TEST(UtilPictureTest, Base64PicturesDecodeAndBadDataIsLoggedNotShown) {
  // Pixels are packed with alpha in the top byte, while RGBA() lists red first: 0x80102030 comes
  // back as 0x10, 0x20, 0x30, 0x80. The colour bytes are unchanged, not multiplied by the alpha.
  const uint32_t argb[2] = {0xFFFF0000u, 0x80102030u};
  const std::string png = ToBase64(engine::gfx::EncodePngARGB(argb, 2, 1, 2));
  engine::SpritePtr sprite = Util::Base64ToSprite(png);
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width(), 2);
  EXPECT_EQ(sprite->texture->height(), 1);
  EXPECT_EQ(sprite->texture->RGBA(), (std::vector<uint8_t>{255, 0, 0, 255, 0x10, 0x20, 0x30, 0x80}));
  // Line breaks, as a mail-style encoder writes them, are skipped.
  EXPECT_NE(Util::Base64ToSprite(png.substr(0, 10) + "\r\n" + png.substr(10)), nullptr);

  const std::string notAPicture = ToBase64({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
  // The two inputs fail at different stages: the first is valid Base64 whose bytes are no picture,
  // the second is not Base64 at all.
  for (const std::string& bad : {notAPicture, std::string("%%%%")}) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    EXPECT_EQ(Util::Base64ToSprite(bad), nullptr) << bad;
    // Echo is switched back on before the ASSERT below, which leaves the test when it fails and
    // would otherwise keep echo off for later tests.
    engine::Log::SetEcho(true);
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_EQ(errors[0].rfind("FromBase64String", 0), 0u) << errors[0];
  }
}

}  // namespace
