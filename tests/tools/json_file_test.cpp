// Reading a tool's JSON input: the content, or one line naming the file and the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/json_file.h"

namespace {

// Runs Tools::ReadJsonFile on real files. The fixture makes a directory named after the process id
// for each test, Write puts an input there and returns its path, and the destructor removes the
// directory with its contents. One test reads a good document and expects silence; the other walks
// a table of failures.
struct JsonFileTest : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("json_file_test_" + std::to_string(::getpid()));
  JsonFileTest() { std::filesystem::create_directories(dir); }
  ~JsonFileTest() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

}  // namespace

TEST_F(JsonFileTest, ReadsTheWholeDocumentAndSaysNothing) {
  const std::string path = Write("t.json", R"({"main": {"1": {"LevelID": 1}}})");
  nlohmann::json out;
  std::ostringstream err;
  ASSERT_TRUE(Tools::ReadJsonFile(path, out, err));
  EXPECT_EQ(out["main"]["1"]["LevelID"], 1);
  EXPECT_EQ(err.str(), "");
}

TEST_F(JsonFileTest, FailuresNameTheFileAndLeaveTheOutputAlone) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no such file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"cut short", R"({"main": {)"},
      {"empty", ""},
      {"trailing rubbish", "{} x"},
  };
  for (const Case& c : cases) {
    const std::string path = c.text ? Write(std::string(c.name) + ".json", c.text) : (dir / "absent.json").string();
    // Starts with content, so a reader that clears or half fills the output before failing is
    // noticed.
    nlohmann::json out = {{"kept", true}};
    std::ostringstream err;
    EXPECT_FALSE(Tools::ReadJsonFile(path, out, err)) << c.name;
    EXPECT_EQ(out, (nlohmann::json{{"kept", true}})) << c.name;
    const std::string line = err.str();
    // A missing file has one exact message. For bad text, rfind from position 0 tests the prefix,
    // the 3 stands for ": " and the newline, so a longer line holds a reason, and the first
    // newline must be the last character.
    if (!c.text)
      EXPECT_EQ(line, "cannot open " + path + "\n");
    else  // the parser's reason after the path, on one line
      EXPECT_TRUE(line.rfind(path + ": ", 0) == 0 && line.size() > path.size() + 3 &&
                  line.find('\n') == line.size() - 1)
          << c.name << ": " << line;
  }
}
