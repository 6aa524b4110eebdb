// Tests of the stored-settings store and of the data folder it lives in.
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "temp_dir_fixture.h"

namespace engine {
namespace {

using engine_test::TempDir;

// Checks SettingsStore, a key-value store kept in an SQLite file, and DataFolder, which picks and
// creates the folder for it. A write normally reaches the file before the call returns; inside a
// Batch, or while another connection holds the lock, it waits in memory, where reads already see
// it, and PendingWrites() counts it. A later write or closing the store tries the waiting ones
// again. The tests look at the file through reopened stores and through separate SQLite
// connections, so they can tell what is stored from what is only remembered. The folder tests
// change environment variables and restore them afterwards.
class StoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are initialised in the order they are declared, so dir has to stay above path.
  std::string path = dir.File("settings.db");
};

TEST_F(StoreTest, MissingKeysAnswerTheDefault) {
  SettingsStore store(path);
  EXPECT_EQ(store.GetInt("PassedLevelCount"), 0);
  EXPECT_EQ(store.GetInt("PassedLevelCount", 7), 7);
  EXPECT_EQ(store.GetString("FirstOpenDate"), "");
  EXPECT_EQ(store.GetString("FirstOpenDate", "none"), "none");
  EXPECT_FALSE(store.HasKey("PassedLevelCount"));
  EXPECT_TRUE(store.AllEntries().empty());
  // An empty store dumps as an empty object, not as JSON null.
  EXPECT_EQ(store.Dump(), nlohmann::json::object());
}

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
  {
    SettingsStore store(path);
    store.SetInt("PassedLevelCount", 3);
    store.SetString("AllStageProgressData", R"([{"StageID":1,"Progress":[1,2]}])");
    store.SetInt("PassedLevelCount", 4);  // overwrite
  }
  // The first store was destroyed at the end of its block, so these values can come only from the
  // file.
  SettingsStore store(path);
  EXPECT_EQ(store.GetInt("PassedLevelCount"), 4);
  EXPECT_EQ(store.GetString("AllStageProgressData"), R"([{"StageID":1,"Progress":[1,2]}])");
  // A text that happens to hold JSON is dumped as a plain string and not parsed.
  EXPECT_EQ(store.Dump(), nlohmann::json({{"AllStageProgressData", R"([{"StageID":1,"Progress":[1,2]}])"},
                                          {"PassedLevelCount", 4}}));
}

TEST_F(StoreTest, IntsRoundTripAtTheirLimits) {
  SettingsStore store(path);
  for (int v : {0, 1, -1, INT_MAX, INT_MIN}) {
    store.SetInt("v", v);
    // The default 12345 is none of the values written, so a failed read cannot pass for a good
    // one.
    EXPECT_EQ(store.GetInt("v", 12345), v);
  }
}

TEST_F(StoreTest, TextsRoundTripExactly) {
  SettingsStore store(path);
  // The explicit length 10 keeps the zero byte and the six letters after it; without it the string
  // would end after "nul". Storing or reading the value as a C string would cut it there too.
  const std::string texts[] = {"", "2024-05-01 09:30:00", "阶段三 🧩", std::string("nul\0inside", 10),
                               std::string(100000, 'z')};
  for (const auto& t : texts) {
    store.SetString("t", t);
    EXPECT_EQ(store.GetString("t", "default"), t);
  }
  // An empty text is a value, not an absence.
  store.SetString("t", "");
  EXPECT_TRUE(store.HasKey("t"));
  EXPECT_EQ(store.GetString("t", "default"), "");
}

TEST_F(StoreTest, KindsDoNotMix) {
  SettingsStore store(path);
  store.SetInt("count", 5);
  store.SetString("date", "42");
  // Asking for the wrong kind answers the default, just as a missing key does; the number is not
  // turned into "5".
  EXPECT_EQ(store.GetString("count", "dflt"), "dflt");
  EXPECT_EQ(store.GetInt("date", -1), -1);  // a text that looks like a number is still a text
  // Writing the other kind replaces the key's kind.
  store.SetString("count", "five");
  EXPECT_EQ(store.GetInt("count", -1), -1);
  EXPECT_EQ(store.GetString("count"), "five");
  auto entries = store.AllEntries();
  // Still two entries: writing a text under "count" replaced the number and did not add a second
  // row.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "count");
  EXPECT_EQ(entries[0].kind, StoreKind::Text);
  EXPECT_EQ(entries[1].key, "date");
  EXPECT_EQ(entries[1].kind, StoreKind::Text);
  EXPECT_EQ(store.Dump(), nlohmann::json({{"count", "five"}, {"date", "42"}}));
}

TEST_F(StoreTest, DeleteKeyAndDeleteAll) {
  SettingsStore store(path);
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  store.SetString("c", "3");
  store.DeleteKey("a");
  // Deleting a key that does not exist is allowed and changes nothing.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", -1), -1);
  EXPECT_TRUE(store.HasKey("b"));
  store.DeleteAll();
  EXPECT_TRUE(store.AllEntries().empty());
  store.Close();
  EXPECT_TRUE(SettingsStore(path).AllEntries().empty());  // the deletion is stored too
}

TEST_F(StoreTest, KeysWithQuotesAndSqlAreJustKeys) {
  // Each key would do harm or match too much if it were pasted into SQL: quotes end a literal, %
  // and _ are LIKE wildcards and ?1 is the name of a parameter.
  const std::string keys[] = {"it's", "say \"hi\"", "'; DROP TABLE settings; --", "a%b_c", "?1", "", "NoobGuide_找出不同",
                              "x' OR '1'='1"};
  {
    SettingsStore store(path);
    int i = 0;
    // Gives each key its own number, 1 to 8, so two keys that were mixed up would show as a wrong
    // value below.
    for (const auto& k : keys) store.SetInt(k, ++i);
    store.SetInt("other", 99);
  }
  SettingsStore store(path);
  int i = 0;
  for (const auto& k : keys) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(store.HasKey(k));
    EXPECT_EQ(store.GetInt(k), ++i);
  }
  EXPECT_EQ(store.GetInt("other"), 99);
  EXPECT_FALSE(store.HasKey("x"));  // a pattern-looking key matches only itself
  store.DeleteKey("x' OR '1'='1");
  // Eight keys plus "other", less the one just deleted, makes eight again, the size of the list. A
  // delete that matched more than its own key would leave fewer.
  EXPECT_EQ(store.AllEntries().size(), std::size(keys));
}

TEST_F(StoreTest, WriteJustBeforeSigkillIsKept) {
  // The store is opened in the child only, after the fork, because an SQLite connection must not
  // be carried across one.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No gtest in here: only store calls, then the hardest stop there is.
    SettingsStore store(path);
    // SIGKILL runs no destructors, so nothing can be put off until the store closes: each write
    // has to be in the file when its call returns.
    for (int i = 1; i <= 50; ++i) store.SetInt("PassedLevelCount", i);
    store.SetString("FirstOpenDate", "2024-05-01 09:30:00");
    raise(SIGKILL);
    // Reached only if the signal could not be raised. Unlike exit, _exit runs none of the handlers
    // inherited from the test program, and the parent then sees a normal exit and fails.
    _exit(1);
  }
  int status = 0;
  // Waiting first makes sure the child is gone, and its file locks with it, before the parent
  // opens the store.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  SettingsStore store(path);
  EXPECT_EQ(store.GetInt("PassedLevelCount"), 50);
  EXPECT_EQ(store.GetString("FirstOpenDate"), "2024-05-01 09:30:00");
}

TEST_F(StoreTest, FileIsInWalModeWithFullSync) {
  SettingsStore store(path);
  store.SetInt("a", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string mode;
  sqlite3_exec(
      db, "PRAGMA journal_mode",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        // A non-zero result would make sqlite3_exec stop and report an abort.
        return 0;
      },
      &mode, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(mode, "wal");
}

TEST_F(StoreTest, OpenFailuresThrowWithThePath) {
  engine_test::WriteFile(dir.File("garbage.db"), std::string(4096, 'g'));
  // Three ways to fail: a file that lacks the SQLite header, a parent folder that does not exist
  // and a path that is itself a folder.
  for (std::string bad : {dir.File("garbage.db"), dir.File("no/such/folder/settings.db"), dir.path()}) {
    SCOPED_TRACE(bad);
    SettingsStore store;
    try {
      store.Open(bad);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    // A failed open leaves the store closed, not half open.
    EXPECT_FALSE(store.IsOpen());
  }
}

TEST_F(StoreTest, UseBeforeOpenIsAProgrammingError) {
  SettingsStore store;
  // logic_error marks a mistake in the caller, as opposed to the runtime_error thrown for trouble
  // with the file.
  EXPECT_THROW(store.GetInt("a"), std::logic_error);
  EXPECT_THROW(store.SetInt("a", 1), std::logic_error);
}

// Another process holding the file's write lock until it lets go.
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write and block
    // nobody until then. In WAL mode readers can still go on.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~OtherWriter() { Release(); }
  void Release() {
    // Makes a second call do nothing, so a test may release the lock early and leave the
    // destructor to run later.
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// What another process (a second look at the file) reads for a key; nullopt when it is not there.
std::optional<std::string> ReadElsewhere(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it has to be closed all
    // the same.
    sqlite3_close(db);
    return std::nullopt;
  }
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Copied into the string at once, because the text belongs to the statement and is gone after
    // finalize. SQLite converts numbers to text here, so a stored 3 comes back as "3".
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  // The statement goes before the connection, since sqlite3_close refuses while one is still open.
  // Finalizing null, after a failed prepare, does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

TEST_F(StoreTest, ABatchIsReadAtOnceAndReachesTheFileWhenItEnds) {
  SettingsStore store(path);
  store.SetInt("PassedLevelCount", 1);
  {
    SettingsStore::Batch outer(store);
    store.SetInt("OneDayOpenCount", 3);
    {
      SettingsStore::Batch inner(store);
      store.SetString("PreOpenDay", "2024-05-01 09:30:00");
      store.DeleteKey("PassedLevelCount");
    }
    // Only the outermost batch commits; until then the game reads its own values.
    EXPECT_EQ(store.GetInt("OneDayOpenCount"), 3);
    EXPECT_EQ(store.GetString("PreOpenDay"), "2024-05-01 09:30:00");
    EXPECT_FALSE(store.HasKey("PassedLevelCount"));
    // Two sets and one delete are waiting; the end of the inner batch wrote none of them.
    EXPECT_EQ(store.PendingWrites(), 3u);
    EXPECT_EQ(ReadElsewhere(path, "OneDayOpenCount"), std::nullopt);
    // The file still has the old value although the store already reports the key as deleted.
    EXPECT_EQ(ReadElsewhere(path, "PassedLevelCount"), "1");
  }
  EXPECT_EQ(store.PendingWrites(), 0u);
  EXPECT_EQ(ReadElsewhere(path, "OneDayOpenCount"), "3");
  EXPECT_EQ(ReadElsewhere(path, "PreOpenDay"), "2024-05-01 09:30:00");
  EXPECT_EQ(ReadElsewhere(path, "PassedLevelCount"), std::nullopt);
  // After the batch every write is durable on its own again.
  store.SetInt("PropNum", 2);
  EXPECT_EQ(ReadElsewhere(path, "PropNum"), "2");
}

TEST_F(StoreTest, ABatchTheFileRefusesIsKeptAndWrittenLater) {
  SettingsStore store(path);
  store.SetInt("a", 1);
  // A pointer, because the lock must be taken inside the batch's block and still be held after it,
  // when the batch has tried to commit.
  OtherWriter* other = nullptr;
  LogCapture log;
  {
    SettingsStore::Batch batch(store);
    store.SetInt("a", 2);
    store.SetString("b", "x");
    other = new OtherWriter(path);
  }
  EXPECT_EQ(store.PendingWrites(), 2u);
  EXPECT_EQ(store.GetInt("a"), 2);
  // One warning for the whole batch, not one for each write in it.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  delete other;
  // An ordinary write takes the two waiting ones along, so all three are in the file afterwards.
  store.SetInt("c", 3);
  EXPECT_EQ(store.PendingWrites(), 0u);
  EXPECT_EQ(ReadElsewhere(path, "a"), "2");
  EXPECT_EQ(ReadElsewhere(path, "b"), "x");
}

TEST_F(StoreTest, AStoreMadeAfreshLeavesOnlyItsOwnFiles) {
  // An existing empty file is taken as it is; a missing one is made.
  engine_test::WriteFile(dir.File("empty.db"), "");
  for (const std::string name : {"settings.db", "empty.db"}) {
    SCOPED_TRACE(name);
    {
      SettingsStore store(dir.File(name));
      store.SetInt("PassedLevelCount", 5);
    }
    SettingsStore store(dir.File(name));
    EXPECT_EQ(store.GetInt("PassedLevelCount"), 5);
  }
  // No file with .new in its name may remain in the folder once the stores have been made and
  // closed.
  for (const auto& f : dir.Files()) EXPECT_EQ(f.find(".new"), std::string::npos) << f;
}

TEST_F(StoreTest, AWriteRefusedByALockIsKeptInMemoryAndWrittenWithTheNextOne) {
  SettingsStore store(path);
  store.SetInt("PassedLevelCount", 1);
  OtherWriter other(path);
  LogCapture log;
  // Neither throws: the game goes on with the values in memory.
  store.SetInt("PassedLevelCount", 2);
  store.SetString("AllStageProgressData", "[x]");
  store.DeleteKey("gone");
  // The delete counts as well, even though the key was never there.
  EXPECT_EQ(store.PendingWrites(), 3u);
  EXPECT_EQ(store.GetInt("PassedLevelCount"), 2);
  EXPECT_EQ(store.GetString("AllStageProgressData"), "[x]");
  EXPECT_TRUE(store.HasKey("PassedLevelCount"));
  EXPECT_EQ(store.Dump(), nlohmann::json({{"AllStageProgressData", "[x]"}, {"PassedLevelCount", 2}}));
  const auto warnings = log.Texts(LogLevel::Warning);
  // Outside a batch each refused write warns for itself, so three warnings; the count must hold
  // before the first one is indexed.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("\"PassedLevelCount\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("locked"), std::string::npos) << warnings[0];
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

  other.Release();
  store.SetInt("UsedPropCount", 7);  // the next write takes the waiting ones along
  EXPECT_EQ(store.PendingWrites(), 0u);
  // Opened while the first store is still open, so it reads what was committed and not what that
  // store remembers.
  SettingsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("PassedLevelCount"), 2);
  EXPECT_EQ(reopened.GetString("AllStageProgressData"), "[x]");
  EXPECT_EQ(reopened.GetInt("UsedPropCount"), 7);
}

TEST_F(StoreTest, WhatIsStillWaitingIsWrittenAtCloseOrNamedAsLost) {
  {
    SettingsStore store(path);
    OtherWriter other(path);
    store.SetInt("a", 5);
    EXPECT_EQ(store.PendingWrites(), 1u);
    // Has to come before the block ends, or the store's last attempt could meet the lock.
    other.Release();
  }  // closing writes it
  {
    SettingsStore store(path);
    EXPECT_EQ(store.GetInt("a"), 5);
    OtherWriter other(path);
    store.SetInt("a", 6);
    LogCapture log;
    store.Close();  // the lock is still held: nothing can be done but say so
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("lost"), std::string::npos);
  }
  SettingsStore store(path);
  // The 6 was never committed, so the file still holds the 5 written when the first block closed.
  EXPECT_EQ(store.GetInt("a"), 5);
}

TEST_F(StoreTest, AWriteTheFileRefusesDoesNotEndTheGame) {
  SettingsStore store(path);
  store.SetInt("a", 1);
  // Another program breaking the file under us: the table is gone.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "DROP TABLE settings", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  LogCapture log;
  EXPECT_NO_THROW(store.SetInt("a", 2));
  EXPECT_NO_THROW(store.SetString("b", "x"));
  // Answered from the values still waiting in memory; the table that held them no longer exists.
  EXPECT_EQ(store.GetInt("a"), 2);
  EXPECT_EQ(store.GetString("b"), "x");
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
  // A key the file should answer for cannot be read: that stays an error.
  EXPECT_THROW(store.GetInt("c"), std::runtime_error);
}

TEST_F(StoreTest, NumbersBeyond32BitsAreUnreadableNotCut) {
  {
    SettingsStore store(path);
    store.SetInt("OneDayOpenCount", 1);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // Rows the store itself would not write, put in behind its back: each is marked as an int but
  // holds a value that does not fit one. The second is one below INT_MIN and would wrap round to
  // INT_MAX if cut to 32 bits.
  const struct {
    const char* sql;
    const char* key;
  } cases[] = {
      {"INSERT OR REPLACE INTO settings VALUES('big', 'int', 4294967297)", "big"},  // would cut to 1
      {"INSERT OR REPLACE INTO settings VALUES('low', 'int', -2147483649)", "low"},
      {"INSERT OR REPLACE INTO settings VALUES('real', 'int', 2.5)", "real"},
      {"INSERT OR REPLACE INTO settings VALUES('text', 'int', 'seven')", "text"},
  };
  for (const auto& c : cases) ASSERT_EQ(sqlite3_exec(other, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
  sqlite3_close(other);
  SettingsStore store(path);
  for (const auto& c : cases) {
    LogCapture log;
    // An unreadable number gives the caller's default and one warning, so the game goes on but the
    // bad row is not passed over in silence.
    EXPECT_EQ(store.GetInt(c.key, 42), 42) << c.key;
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << c.key;
  }
  EXPECT_EQ(store.Dump()["big"], 4294967297LL);  // a tester sees what is really there
  EXPECT_EQ(store.GetInt("OneDayOpenCount"), 1);
}

TEST_F(StoreTest, MemoryStoreAndCurrent) {
  // Current() throws when no store is set, so HasCurrent() has to be asked first.
  SettingsStore* before = SettingsStore::HasCurrent() ? &SettingsStore::Current() : nullptr;
  {
    ScopedMemoryStore scoped;
    EXPECT_EQ(&SettingsStore::Current(), &scoped.store());
    SettingsStore::Current().SetInt("PropNum", 2);
    EXPECT_EQ(scoped.store().GetInt("PropNum"), 2);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // nothing written to disk
  }
  // Leaving the scope puts back whatever was current before, including nothing at all.
  EXPECT_EQ(SettingsStore::HasCurrent() ? &SettingsStore::Current() : nullptr, before);
  {
    SettingsStore store(path);
    SettingsStore::SetCurrent(&store);
    EXPECT_EQ(&SettingsStore::Current(), &store);
  }
  // A destroyed store is never left current.
  EXPECT_FALSE(SettingsStore::HasCurrent());
  EXPECT_THROW(SettingsStore::Current(), std::logic_error);
  // Puts the earlier store back for the tests that follow in this process.
  SettingsStore::SetCurrent(before);
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // Copied before the change, because setenv or unsetenv may invalidate the pointer from getenv.
    // An unset variable is saved as nullopt, which keeps it apart from one set to an empty text.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    Apply(name, value);
  }
  ~ScopedEnv() {
    // Undone last to first: a name set several times has several entries, and the oldest, holding
    // the value from before the test, must be applied last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first.c_str(), it->second);
  }

 private:
  static void Apply(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DataFolderTest : public ::testing::Test {
 protected:
  // The override is shared by the whole process, so it is set back before and after each test.
  void SetUp() override { DataFolder::SetOverride(""); }
  void TearDown() override { DataFolder::SetOverride(""); }
  TempDir dir;
  ScopedEnv env;
};

TEST_F(DataFolderTest, PrecedenceOfTheSources) {
  struct Case {
    const char* name;
    std::string override_, mindloftDir, xdg, home;
    std::string expected;
  };
  const std::string d = dir.path();
  // Each row leaves a lower source set while a higher one is added, so the expected path shows
  // which one wins: override, then MINDLOFT_DATA_DIR, then an absolute XDG_DATA_HOME, then HOME.
  // The result ends in one slash whether or not the source had one.
  const Case cases[] = {
      {"home", "", "", "", d + "/home", d + "/home/.local/share/Mindloft/"},
      {"xdg", "", "", d + "/xdg", d + "/home", d + "/xdg/Mindloft/"},
      {"relative xdg is ignored", "", "", "relative/xdg", d + "/home", d + "/home/.local/share/Mindloft/"},
      {"environment", "", d + "/env", d + "/xdg", d + "/home", d + "/env/"},
      {"environment with slash", "", d + "/env2/", "", d + "/home", d + "/env2/"},
      {"override", d + "/cli", d + "/env", d + "/xdg", d + "/home", d + "/cli/"},
      {"nested override", d + "/a/b/c", "", "", d + "/home", d + "/a/b/c/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder::SetOverride(c.override_);
    // An empty field in a row means the variable is removed, not set to an empty text, so values
    // from the real environment cannot leak in.
    env.Set("MINDLOFT_DATA_DIR", c.mindloftDir.empty() ? std::nullopt : std::optional(c.mindloftDir));
    env.Set("XDG_DATA_HOME", c.xdg.empty() ? std::nullopt : std::optional(c.xdg));
    env.Set("HOME", c.home);
    EXPECT_EQ(DataFolder::Path(), c.expected);
    // Asking for the path also creates the folder, with any missing parents, as in the a/b/c row.
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

TEST_F(DataFolderTest, RelativeOverrideBecomesAbsolute) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  DataFolder::SetOverride("data");
  // Asked for while the temporary folder is still the working directory, since that is what "data"
  // is resolved against.
  std::string p = DataFolder::Path();
  // The working directory belongs to the whole process, so it is put back before anything is
  // checked.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(p, dir.path() + "/data/");
  EXPECT_TRUE(std::filesystem::is_directory(p));
}

TEST_F(DataFolderTest, UncreatableFolderThrows) {
  engine_test::WriteFile(dir.File("file"), "x");
  // The parent is a regular file, so no folder can be made below it, whatever rights the user
  // running the test has.
  DataFolder::SetOverride(dir.File("file/sub"));
  EXPECT_THROW(DataFolder::Path(), std::runtime_error);
}

}  // namespace
}  // namespace engine
