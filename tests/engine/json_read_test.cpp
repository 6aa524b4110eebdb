// Outside JSON: nesting refused before it is built, descriptions cut while written, log lines kept to one line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json_read.h"
#include "engine/log.h"

using nlohmann::json;

namespace {

// Checks how JSON from outside the program is read, measured and described, and how text is made
// fit for a log line. Nested builds a balanced run of empty arrays, so Nested(3) is "[[[]]]" with
// depth 3, and the tests feed such text to the depth counter and the readers. Values too deep or
// too large to handle in full are built in memory, and the tests then hold the results to size and
// time limits. The last two tests compare escaped and cut text with exact strings, first through
// Quote and then through captured log lines.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReadTest, DepthCountsArraysAndObjectsButNotBracketsInTexts) {
  struct Case {
    const char* text;
    int depth;
  };
  // The expected number is the deepest point reached, not the count of brackets. The third text
  // opens an object, an array, an object and an array, which gives 4, while "[[]][[]]" goes down
  // to 2 twice and stays 2.
  const Case cases[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[{"b":[]}]})", 4},
      {R"(["[[[[", "{{{"])", 1},
      {R"(["\"[[[", "\\", [0]])", 2},  // an escaped quote does not end the text; an escaped backslash does not escape the quote
      {"[[]][[]]", 2},
      {"]]]][", 1},  // stray closers do not lower the count below zero
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonDepth(c.text), c.depth) << c.text;
}

TEST(JsonReadTest, NestingBeyondTheBoundIsRefusedBeforeAnythingIsBuilt) {
  const int bound = engine::kMaxJsonDepth;
  // The bound itself is still accepted, so the first refused depth is bound + 1.
  EXPECT_TRUE(engine::ReadJson(Nested(bound)).has_value());
  std::string error;
  EXPECT_FALSE(engine::ReadJson(Nested(bound + 1), &error).has_value());
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  // 100,000 levels: refused at once, without a stack to run out of.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(engine::ReadJson(Nested(100000)).has_value());
  EXPECT_FALSE(engine::ReadOrderedJson(std::string(100000, '{')).has_value());
  // One limit covers both refusals above, so neither may do slow work on its 100,000 brackets
  // before giving up.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  // Deep inside an otherwise small table.
  EXPECT_FALSE(engine::ReadJson(R"({"main":{"1":{"ShiGuanColors":)" + Nested(5000) + "}}}").has_value());
}

TEST(JsonReadTest, TheDepthOfABuiltValueIsCountedNoDeeperThanTheLimit) {
  EXPECT_EQ(engine::JsonValueDepth(json(1)), 0);
  // The object is level 1, the array under "a" level 2 and the inner {2} level 3; the plain number
  // above has depth 0.
  EXPECT_EQ(engine::JsonValueDepth(json{{"a", {1, {2}}}}), 3);
  json deep = json::array();
  // Each round wraps the previous value in a new one-element array, so the finished value is
  // 100,001 levels deep without any text being parsed.
  for (int i = 0; i < 100000; ++i) deep = json::array({std::move(deep)});
  EXPECT_GT(engine::JsonValueDepth(deep), engine::kMaxJsonDepth);
  // The count may pass the limit by at most two levels, which shows that the walk stops there and
  // does not follow all 100,001.
  EXPECT_LE(engine::JsonValueDepth(deep), engine::kMaxJsonDepth + 2);
}

TEST(JsonReadTest, ParseErrorsAreAnsweredNotThrown) {
  for (const char* text : {"", "not json", "[1,", "{\"a\":}", "\"open"}) {
    std::string error;
    EXPECT_FALSE(engine::ReadJson(text, &error).has_value()) << text;
    // A refusal must come with a message, even for the empty text.
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_EQ(*engine::ReadJson(R"({"a":[1,2]})"), json({{"a", {1, 2}}}));
}

TEST(JsonReadTest, EveryShippedTableIsFarShallowerThanTheBound) {
  const std::string dir = std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    // Depth is measured on the raw text and must be 9 or less, which leaves room before the
    // reader's bound matters.
    EXPECT_LT(engine::JsonDepth(ss.str()), 10) << e.path();
    EXPECT_TRUE(engine::ReadJson(ss.str()).has_value()) << e.path();
    ++files;
  }
  // Without a minimum count, an empty directory would let the loop pass without checking a single
  // table.
  EXPECT_GE(files, 7);
}

TEST(JsonReadTest, DescriptionIsCutWhileWrittenWhateverTheValueHolds) {
  EXPECT_EQ(engine::DescribeJson(json{{"a", 1}}), R"({"a":1})");
  EXPECT_EQ(engine::DescribeJson(json("x")), "\"x\"");

  json deep = json::array();
  for (int i = 0; i < 100000; ++i) deep = json::array({std::move(deep)});
  std::string d = engine::DescribeJson(deep);
  EXPECT_LE(d.size(), 63u);
  EXPECT_EQ(d.substr(0, 8), "[[[[[[[[");

  json wide = json::array();
  for (int i = 0; i < 200000; ++i) wide.push_back(i);
  json huge = std::string(20 * 1024 * 1024, 'x');
  // The clock starts after the large values are built, so their construction does not use up the
  // time allowed for describing them.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(engine::DescribeJson(wide).substr(0, 10), "[0,1,2,3,4");
  EXPECT_LE(engine::DescribeJson(wide).size(), 63u);
  EXPECT_LE(engine::DescribeJson(huge).size(), 63u);
  // Here the length sits in an object key of 1,048,576 characters, so the cut has to work inside
  // keys as well as values.
  EXPECT_LE(engine::DescribeJson(json{{std::string(1 << 20, 'k'), 1}}).size(), 63u);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
}

TEST(LogQuoteTest, ValuesAreCutEscapedAndNeverForgeALine) {
  struct Case {
    std::string value;
    size_t max;
    std::string quoted;
  };
  // The maximum counts characters while the note in brackets gives the full size in bytes: four
  // Chinese characters of three bytes each, cut to 2, keep two characters and report 12 bytes.
  // Bytes that form no complete UTF-8 character are escaped one by one. The literal before "2J" is
  // split because a hex escape would otherwise take in the 2.
  const Case cases[] = {
      {"2024-03-15 12:00:00", 80, "\"2024-03-15 12:00:00\""},
      {"a\nb\r\tc", 80, "\"a\\nb\\r\\tc\""},
      {"\x1b[31mred\x07", 80, "\"\\x1B[31mred\\x07\""},
      {"\xc2\x9b" "2J", 80, "\"\\u009B2J\""},  // C1 CSI, obeyed by some terminals
      {"\xff\xfe ok \xe4\xb8", 80, "\"\\xFF\\xFE ok \\xE4\\xB8\""},  // not UTF-8
      {"敬请期待", 80, "\"敬请期待\""},
      {"敬请期待", 2, "\"敬请\"... (12 bytes)"},  // cut between characters, never inside one
      {std::string(1000, 'z'), 5, "\"zzzzz\"... (1000 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Log::Quote(c.value, c.max), c.quoted) << c.value.substr(0, 20);
}

TEST(LogQuoteTest, EveryLineIsOneShortLine) {
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  engine::Log::Error("value: x\n[error] forged line\x1b]0;title\x07");
  engine::Log::Info(std::string(50 * 1024 * 1024, 'y'));
  engine::Log::SetEcho(true);
  ASSERT_EQ(log.lines().size(), 2u);
  // The line break becomes a visible backslash and n, so the forged part stays within the first
  // entry instead of starting its own.
  EXPECT_EQ(log.lines()[0].text, "value: x\\n[error] forged line\\x1B]0;title\\x07");
  // The extra 100 bytes leave room for the note that says how much was cut.
  EXPECT_LT(log.lines()[1].text.size(), engine::Log::kMaxLineBytes + 100);
  EXPECT_NE(log.lines()[1].text.find("bytes cut"), std::string::npos);
}

}  // namespace
