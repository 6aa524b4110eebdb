// Tests of the command-line parser: a table of good lines and a table of refused ones.
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace app {
namespace {

// Puts a program name in front, as argv[0] would be, so the tables list only real arguments. The
// vector is taken by value, so the insert leaves the caller's row as it was. No null pointer
// follows the last argument, so the parser has to go by the count.
ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "mindloft");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(OptionsTest, GoodLines) {
  // One command line, without the program name, and the checks to run on the options it gives.
  struct Case {
    std::vector<const char*> args;
    std::function<void(const Options&)> check;
  };
  // The rows cover both spellings, "--flag value" and "--flag=value", then the edges of each
  // range, repeated flags and a long mixed line. A value may start with a single dash, as
  // "-odd-name" does, while one starting with two is refused in the other table.
  const Case cases[] = {
      {{},
       [](const Options& o) {
         // An empty line is valid and shows the defaults: empty texts, a window size of 0 by 0 and
         // every switch off.
         EXPECT_EQ(o.dataDir, "");
         EXPECT_EQ(o.configUrl, "");
         EXPECT_EQ(o.scene, "");
         EXPECT_EQ(o.windowWidth, 0);
         EXPECT_EQ(o.windowHeight, 0);
         EXPECT_FALSE(o.fullscreen);
         EXPECT_FALSE(o.headless);
         // The seed is optional rather than 0 by default, so "--seed 0" further down can be told
         // apart from no seed at all.
         EXPECT_FALSE(o.seed.has_value());
         EXPECT_FALSE(o.noSdk);
         EXPECT_EQ(o.script, "");
       }},
      {{"--data-dir", "saves/ml data"}, [](const Options& o) { EXPECT_EQ(o.dataDir, "saves/ml data"); }},
      {{"--data-dir=rel/dir"}, [](const Options& o) { EXPECT_EQ(o.dataDir, "rel/dir"); }},
      {{"--config-url", "https://cdn.example.com/mindloft/"},
       [](const Options& o) { EXPECT_EQ(o.configUrl, "https://cdn.example.com/mindloft/"); }},
      {{"--config-url=http://127.0.0.1:8080/cfg/?a=b"},
       [](const Options& o) { EXPECT_EQ(o.configUrl, "http://127.0.0.1:8080/cfg/?a=b"); }},
      {{"--scene", "ShiGuan"}, [](const Options& o) { EXPECT_EQ(o.scene, "ShiGuan"); }},
      {{"--window", "540x960"},
       [](const Options& o) {
         EXPECT_EQ(o.windowWidth, 540);
         EXPECT_EQ(o.windowHeight, 960);
       }},
      {{"--window=1x2147483647"},
       [](const Options& o) {
         // The smallest and largest sizes accepted: 1 is the least because 0 is refused, and
         // 2147483647 is the greatest 32-bit int.
         EXPECT_EQ(o.windowWidth, 1);
         EXPECT_EQ(o.windowHeight, 2147483647);
       }},
      {{"--fullscreen", "--headless", "--no-sdk"},
       [](const Options& o) {
         EXPECT_TRUE(o.fullscreen);
         EXPECT_TRUE(o.headless);
         EXPECT_TRUE(o.noSdk);
       }},
      {{"--seed", "0"}, [](const Options& o) { EXPECT_EQ(o.seed, 0u); }},
      {{"--seed", "18446744073709551615"}, [](const Options& o) { EXPECT_EQ(o.seed, UINT64_MAX); }},
      {{"--seed=007"}, [](const Options& o) { EXPECT_EQ(o.seed, 7u); }},
      {{"--script", "play/ball_sort.txt"}, [](const Options& o) { EXPECT_EQ(o.script, "play/ball_sort.txt"); }},
      {{"--scene", "Hall", "--scene", "Emoji"}, [](const Options& o) { EXPECT_EQ(o.scene, "Emoji"); }},  // last wins
      {{"--scene", "-odd-name"}, [](const Options& o) { EXPECT_EQ(o.scene, "-odd-name"); }},
      {{"--headless", "--seed", "42", "--data-dir", "d", "--window", "1080x1920", "--script", "s", "--no-sdk"},
       [](const Options& o) {
         // Switches and flags with values are mixed here, so a switch that swallowed the next
         // word, or a value read as a flag, would show up in one of these checks.
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.seed, 42u);
         EXPECT_EQ(o.dataDir, "d");
         EXPECT_EQ(o.windowWidth, 1080);
         EXPECT_EQ(o.windowHeight, 1920);
         EXPECT_EQ(o.script, "s");
         EXPECT_TRUE(o.noSdk);
       }},
  };
  for (const auto& c : cases) {
    std::string line;
    for (auto a : c.args) line += std::string(a) + " ";
    // Adds the whole line to any failure below, including those raised inside the row's own check.
    SCOPED_TRACE(line);
    ParseResult r = Parse(c.args);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.showHelp);
    c.check(r.options);
  }
}

TEST(OptionsTest, BadLinesAreRefusedNamingTheFlag) {
  struct Case {
    std::vector<const char*> args;
    const char* mustName;  // the error text contains this
  };
  // The rows go flag by flag: unknown flags and stray words first, then missing, empty or
  // malformed values. A following "--headless" does not count as a folder name. Addresses need
  // http or https and something after the slashes. Sizes are plain digits around a lowercase x,
  // with no sign, space or fraction. Seeds are decimal, and 18446744073709551616 is one more than
  // 64 bits can hold. Last come switches that were given a value, and a bad value between good
  // flags.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"Hall"}, "Hall"},
      {{"--headless", "extra"}, "extra"},
      {{"--data-dir"}, "--data-dir"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--data-dir="}, "--data-dir"},
      {{"--data-dir", "--headless"}, "--data-dir"},
      {{"--config-url"}, "--config-url"},
      {{"--config-url", "ftp://x/"}, "--config-url"},
      {{"--config-url", "file:///etc/"}, "--config-url"},
      {{"--config-url", "http://"}, "--config-url"},
      {{"--scene"}, "--scene"},
      {{"--window"}, "--window"},
      {{"--window", "540"}, "--window"},
      {{"--window", "540x"}, "--window"},
      {{"--window", "x960"}, "--window"},
      {{"--window", "0x960"}, "--window"},
      {{"--window", "540x0"}, "--window"},
      {{"--window", "-540x960"}, "--window"},
      {{"--window", "+540x960"}, "--window"},
      {{"--window", "540X960"}, "--window"},
      {{"--window", "540x960x2"}, "--window"},
      {{"--window", "54.0x960"}, "--window"},
      {{"--window", "99999999999x960"}, "--window"},
      {{"--window", " 540x960"}, "--window"},
      {{"--seed"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--seed", "abc"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "+3"}, "--seed"},
      {{"--script"}, "--script"},
      {{"--fullscreen=yes"}, "--fullscreen"},
      {{"--no-sdk=1"}, "--no-sdk"},
      {{"--headless", "--window", "bad", "--seed", "1"}, "--window"},
  };
  for (const auto& c : cases) {
    std::string line;
    // Brackets make empty arguments and leading spaces visible in the trace, as in "[--window] [
    // 540x960]".
    for (auto a : c.args) line += std::string("[") + a + "] ";
    SCOPED_TRACE(line);
    ParseResult r = Parse(c.args);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.showHelp);
    // Looks for the flag anywhere in the message, so the wording may change as long as the culprit
    // is named.
    EXPECT_NE(r.error.find(c.mustName), std::string::npos) << r.error;
  }
}

TEST(OptionsTest, BadValueIsQuotedInTheError) {
  ParseResult r = Parse({"--window", "big"});
  // The one place where the full text is fixed: flag, quoted value, then what was expected.
  // Changing the message means changing this line.
  EXPECT_EQ(r.error, "--window: bad value \"big\": expected WxH with positive whole numbers, e.g. 540x960");
}

TEST(OptionsTest, HelpWinsOverAnythingElse) {
  // Help is honoured even after an unknown flag or a bad value, so an error found earlier in the
  // line must not end the search for it. The result then counts as ok and carries no refusal.
  for (std::vector<const char*> args : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"--headless", "--help"}, {"--bogus", "--help"}, {"--window", "bad", "-h"}}) {
    ParseResult r = Parse(args);
    EXPECT_TRUE(r.showHelp);
    EXPECT_TRUE(r.ok()) << r.error;
  }
}

TEST(OptionsTest, UsageNamesEveryFlag) {
  // Each flag is searched for together with its placeholder, such as "--window WxH", so the usage
  // text must also show which flags take a value.
  const std::string usage = UsageText();
  for (const char* flag : {"--data-dir DIR", "--config-url URL", "--scene NAME", "--window WxH", "--fullscreen",
                           "--headless", "--seed N", "--no-sdk", "--script FILE", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace app
