// Tests of Singleton<T> creation and of the application constants (display names, local table folder).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConst.h"
#include "core/SceneName.h"
#include "core/Singleton.h"
#include "engine/data_folder.h"

namespace {

// Tests lazily created shared instances through three small classes, then the application's name
// table and its local table folder. Each class keeps its constructor private, opens it to its
// Singleton base by friendship, and counts constructor runs in a static member that can be read
// without creating the instance. Instances and counters last as long as the process, so each class
// serves one test, which relies on finding it not yet created.
class Counted : public Core::Singleton<Counted> {
  friend class Core::Singleton<Counted>;
  Counted() { ++constructed; }

 public:
  static inline std::atomic<int> constructed{0};
  int value = 5;
};

class Flaky : public Core::Singleton<Flaky> {
  friend class Core::Singleton<Flaky>;
  // Fails on the first run only. The flag is cleared before the throw, so the second run, with
  // attempts at 2, completes.
  Flaky() {
    ++attempts;
    if (failNext) {
      failNext = false;
      throw std::runtime_error("not ready");
    }
  }

 public:
  static inline int attempts = 0;
  static inline bool failNext = true;
};

class Raced : public Core::Singleton<Raced> {
  friend class Core::Singleton<Raced>;
  Raced() {
    ++constructed;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the window for a second creator
  }

 public:
  static inline std::atomic<int> constructed{0};
};

TEST(SingletonTest, SameObjectAndOneConstruction) {
  Counted& first = Core::Singleton<Counted>::Ins();
  first.value = 9;
  Counted& second = Counted::Ins();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.value, 9);
  EXPECT_EQ(Counted::constructed.load(), 1);
}

TEST(SingletonTest, FailedCreationPropagatesAndALaterCallRetries) {
  EXPECT_THROW(Flaky::Ins(), std::runtime_error);
  EXPECT_EQ(Flaky::attempts, 1);
  Flaky& made = Flaky::Ins();
  EXPECT_EQ(Flaky::attempts, 2);
  EXPECT_EQ(&made, &Flaky::Ins());
  EXPECT_EQ(Flaky::attempts, 2);
}

TEST(SingletonTest, ConcurrentFirstReadsCreateOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start and not resized after, so each thread writes its own slot
  // without a lock; the joins make the slots readable here.
  std::vector<Raced*> seen(8, nullptr);
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &Raced::Ins(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Raced::constructed.load(), 1);
  for (Raced* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(AppConstTest, GameNamesInTableOrder) {
  using Entry = Core::NameTable::Entry;
  // Compared as a sequence, so a changed order of the table fails as well as a changed name.
  const std::vector<Entry> expected = {
      {"ShiGuan", "试管玩法"}, {"Emoji", "找出不同"},
      {"Puzzle", "七巧拼图"},  {"FanPai", "翻牌记忆"},
      {"Labyrinth", "逃出迷宫"},
  };
  const std::vector<Entry> actual(Core::AppConst::GameCNName().begin(), Core::AppConst::GameCNName().end());
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(Core::AppConst::GameCNName().at("Labyrinth"), "逃出迷宫");
  EXPECT_EQ(Core::AppConst::GameCNName()["FanPai"], "翻牌记忆");
  EXPECT_EQ(Core::AppConst::APP_NAME, "Mindloft");
}

TEST(AppConstTest, NoNameForTheLobby) {
  EXPECT_FALSE(Core::AppConst::GameCNName().contains(Core::SceneName::Hall));
  try {
    (void)Core::AppConst::GameCNName().at(Core::SceneName::Hall);
    ADD_FAILURE() << "no error for Hall";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("\"Hall\""), std::string::npos) << e.what();
  }
}

// Run in a fresh process (re-executed test binary) so that this read really is the first one.
TEST(AppConstTest, LocalConfigFilePathIsFixedAtFirstUse) {
  // The style is a process-wide flag, so it is saved here and put back at the end for the tests
  // that follow.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reads the path, moves the data folder override to "other" and reads again; it exits
  // with 0 only if both reads give the first folder. The path goes to stderr because that is the
  // stream the pattern is matched against.
  EXPECT_EXIT(
      {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("mindloft_appconst_" + std::to_string(::getpid()));
        engine::DataFolder::SetOverride(dir.string());
        const std::string first = Core::AppConst::LocalConfigFilePath();
        engine::DataFolder::SetOverride((dir / "other").string());
        const bool ok = first == dir.string() + "/GameConfig/" && Core::AppConst::LocalConfigFilePath() == first;
        fs::remove_all(dir);
        std::fprintf(stderr, "%s\n", first.c_str());
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "/GameConfig/");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
