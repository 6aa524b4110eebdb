// The configuration manager offline, online against a local server and offline again; bad copies; the settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/CommonConfigMgr.h"
#include "core/ConfigCheck.h"
#include "core/records_fixture.h"
#include "engine/web_fixture.h"

using engine_test::TestHttpServer;
using engine_test::TestRoute;
using nlohmann::json;

namespace {

// Exercises the configuration manager from download to reader. Tables travel from a local HTTP
// server through OnInit into the cache and the folder of local copies, and GetConfig hands back
// the download, the local copy or the built-in table. Marked writes a text into record 1 of a
// shipped table and MarkerOf reads it back, which shows which copy won. The server address has to
// be set before OnInit or StartEarlyDownloads, since the downloads start there. The last tests
// cover the settings file, read through Core::Settings::Current.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = Core::ConfigTableNames();
  return names;
}

// Binary mode keeps the bytes as they are on disk, which the comparisons with the served text
// need. A file that cannot be opened gives an empty text rather than an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates the folder first, since a local copy may be written before the manager has made one. The
// stream is a temporary, so the file is flushed and closed when the statement ends and the code
// under test can read it at once.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The expected values come from the source tree's own asset files, so editing a shipped table
// needs no change here. A missing file reads as an empty text, and parsing that throws and fails
// the test.
json ShippedTable(const std::string& name) {
  return json::parse(ReadText(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/" + name + ".json"));
}

// The record dictionary of a table: its member "main" for the tables that keep their records there.
json& Records(json& table) { return table.contains("main") ? table["main"] : table; }
// The const overload lets MarkerOf look into a table without copying it. The contains test must
// come first: operator[] on a const json does not insert a missing key and must not be called with
// one.
const json& Records(const json& table) { return table.contains("main") ? table["main"] : table; }

// The shipped table with a member the records ignore, to tell one copy from another.
json Marked(const std::string& name, const std::string& marker) {
  json t = ShippedTable(name);
  Records(t)["1"]["copy"] = marker;
  return t;
}

// An unmarked table gives an empty text, so a shipped copy never passes for a marked one. A table
// without record 1 throws from at().
std::string MarkerOf(const json& table) { return Records(table).at("1").value("copy", ""); }

// rfind with position 0 tries a match at the very start only, which makes it a starts-with test
// that does not scan the rest of the line.
std::vector<std::string> InfoLinesStartingWith(const engine::LogCapture& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& t : log.Texts(engine::LogLevel::Info))
    if (t.rfind(prefix, 0) == 0) out.push_back(t);
  return out;
}

// Looks at lines() instead of the texts of one level, so a test can search for part of a message
// without fixing the level it is logged at.
bool AnyLineContains(const engine::LogCapture& log, const std::string& part) {
  for (const auto& l : log.lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

// The name is appended without a separator, so the data folder path has to end in one.
std::string RecordsPath(const std::string& name) { return engine::DataFolder::Path() + name; }

// The helpers are static because they work on process-wide state: the manager, the settings and
// the folder of local copies. A test can therefore call ZefGL::Reset half way through and go on
// with the same helpers.
struct ConfigMgrTest : ::testing::Test {
  testing_support::Records fw;
  // Read afresh: a test may replace the registry.
  static Core::CommonConfigMgr& Mgr() { return Core::ZefGL::CommonConfigMgr(); }

  static std::string LocalPath(const std::string& name) { return Core::CommonConfigMgr::LocalPath(name); }
  static std::string ConfigFolder() { return Core::AppConst::LocalConfigFilePath(); }
  // The error_code overload turns a folder that does not exist into an empty list, which is what
  // the tests of failed downloads look for. The names are sorted because a directory is listed in
  // no fixed order.
  static std::vector<std::string> FilesInConfigFolder() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ConfigFolder(), ec))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The manager asks for a table under its name plus ".json.txt" below the base URL; a route under
  // any other path would not be found by it.
  static void Serve(TestHttpServer& server, const std::string& name, const std::string& text) {
    server.Route("/cfg/" + name + ".json.txt", TestRoute{200, text});
  }
  static void UseServer(const TestHttpServer& server) { Core::Settings::SetConfigUrlOverride(server.Url("/cfg/")); }
  // A base URL on which nothing listens any more.
  static std::string DeadUrl() {
    // The address is built while the server is up, and the server ends when this function returns.
    // The port was therefore a real one, but a connection to it is refused.
    TestHttpServer gone;
    return gone.Url("/cfg/");
  }
  // The server lives until OnInit has returned, which is long enough because the downloads are
  // over by then. Afterwards the address override still names the stopped server, so a caller that
  // wants another source must set it before the next OnInit.
  void RunOnline(const std::string& marker) {
    TestHttpServer server;
    for (const auto& n : Names()) Serve(server, n, Marked(n, marker).dump(1));
    UseServer(server);
    Mgr().OnInit();
  }
};

TEST_F(ConfigMgrTest, WithoutABaseUrlNoDownloadIsTriedAndReadersGetTheBuiltInTables) {
  TestHttpServer server;  // up, but not configured
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  Mgr().OnInit();
  // One second is half the 2-second download limit, so a download that was tried and timed out
  // would break this bound.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_TRUE(log.Contains("正在加载游戏配置..."));
  EXPECT_FALSE(log.Contains("配置表加载完成"));
  EXPECT_EQ(Mgr().ConfigNames(), Names());
  for (const auto& n : Names()) {
    EXPECT_EQ(Mgr().GetConfig(n), ShippedTable(n)) << n;
    EXPECT_FALSE(Mgr().IsCached(n)) << n;  // a built-in copy is never cached
  }
}

struct OfflineCase {
  const char* label;
  TestRoute route;  // what the server answers on every table; unused for "no server"
  bool noServer;
};

TEST_F(ConfigMgrTest, OfflineStartLogsNoCompletionAndServesTheBuiltInTables) {
  const OfflineCase cases[] = {
      {"connection refused", {}, true},
      {"404", TestRoute{404, "missing"}, false},
      {"500", TestRoute{500, "oops"}, false},
      {"server stalls past the time-out", TestRoute{200, "{}", 0, true, 5.0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The manager must be fetched after the reset; a reference taken earlier would belong to the
    // previous case.
    Core::ZefGL::Reset();
    Core::CommonConfigMgr& m = Core::ZefGL::CommonConfigMgr();
    // The optional is declared outside the branch so that a server made inside it is still up when
    // OnInit runs further down.
    std::optional<TestHttpServer> server;
    if (c.noServer) {
      Core::Settings::SetConfigUrlOverride(DeadUrl());
    } else {
      server.emplace();
      for (const auto& n : Names()) server->Route("/cfg/" + n + ".json.txt", c.route);
      UseServer(*server);
    }
    engine::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    m.OnInit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The seven downloads share one 2-second limit instead of queueing for 14 seconds.
    EXPECT_LT(seconds, 4.0);
    EXPECT_TRUE(log.Contains("正在加载游戏配置..."));
    EXPECT_FALSE(log.Contains("配置表加载完成"));
    // No per-table line may appear at the Info level. The failure lines expected below start with
    // the same words, so they have to be logged at another level.
    EXPECT_TRUE(InfoLinesStartingWith(log, "配置表").empty());
    for (const auto& n : Names()) {
      EXPECT_TRUE(AnyLineContains(log, "配置表" + n + "下载失败")) << n;
      EXPECT_EQ(m.GetConfig(n), ShippedTable(n)) << n;
    }
    EXPECT_TRUE(FilesInConfigFolder().empty()) << "a failed download left a file behind";
  }
}

TEST_F(ConfigMgrTest, OnlineStartCachesEveryFreshCopyInTheTableOrderAndKeepsItOnDisk) {
  TestHttpServer server;
  std::map<std::string, std::string> served;
  // The inner assignment keeps the exact text that was served. It is indented by one space, so a
  // copy that had been parsed and written out again in another layout would not match it later.
  for (const auto& n : Names()) Serve(server, n, served[n] = Marked(n, "remote").dump(1));
  UseServer(server);
  engine::LogCapture log;
  Mgr().OnInit();

  std::vector<std::string> expected;
  // Each line names a table and how many are still to come. With seven tables the first line says
  // 6 and the last says 0, and the closing line follows. The sequence is compared as a whole, so
  // the order must follow the table list, not the order in which answers arrive.
  for (size_t i = 0; i < Names().size(); ++i)
    expected.push_back("配置表" + Names()[i] + "加载完成，剩余" + std::to_string(Names().size() - 1 - i) + "个");
  expected.push_back("配置表加载完成");
  std::vector<std::string> seen;
  // Other lines may start with the same words, so only those that also speak of completion are
  // compared.
  for (const auto& t : InfoLinesStartingWith(log, "配置表"))
    if (t.find("加载完成") != std::string::npos) seen.push_back(t);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log.lines().front().text, "正在加载游戏配置...");

  for (const auto& n : Names()) {
    EXPECT_TRUE(Mgr().IsCached(n)) << n;
    EXPECT_EQ(MarkerOf(Mgr().GetConfig(n)), "remote") << n;
    EXPECT_EQ(ReadText(LocalPath(n)), served[n]) << n;
  }
  EXPECT_EQ(FilesInConfigFolder().size(), Names().size()) << "temporary files left behind";
}

TEST_F(ConfigMgrTest, DownloadsStartedEarlyOverlapTheStartUpAndAreJudgedAsUsual) {
  TestHttpServer server;
  for (const auto& n : Names()) server.Route("/cfg/" + n + ".json.txt", TestRoute{200, "{}", 0, true, 5.0});
  UseServer(server);
  Core::CommonConfigMgr::StartEarlyDownloads();
  // The early downloads have used 1.2 s of their 2-second limit when OnInit begins, which leaves
  // about 0.8 s to wait. A limit that started again in OnInit would take 2 s and break the 1.5 s
  // bound below.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the rest of the start-up
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  Mgr().OnInit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Only what is left of the 2-second limit, not a fresh one.
  EXPECT_LT(seconds, 1.5);
  EXPECT_TRUE(log.Contains("正在加载游戏配置..."));
  for (const auto& n : Names()) {
    EXPECT_TRUE(AnyLineContains(log, "配置表" + n + "下载失败")) << n;
    EXPECT_EQ(Mgr().GetConfig(n), ShippedTable(n)) << n;
  }
  EXPECT_TRUE(FilesInConfigFolder().empty());
}

TEST_F(ConfigMgrTest, EarlyDownloadsFromAnotherAddressAreNotUsed) {
  TestHttpServer early, late;
  for (const auto& n : Names()) {
    Serve(early, n, Marked(n, "early").dump(1));
    Serve(late, n, Marked(n, "late").dump(1));
  }
  UseServer(early);
  Core::CommonConfigMgr::StartEarlyDownloads();
  // The address changes after the early downloads have begun. OnInit has to notice that they
  // belong to another base URL, drop them and fetch again, both for the cache and for the copies
  // on disk.
  UseServer(late);
  Mgr().OnInit();
  for (const auto& n : Names()) {
    EXPECT_EQ(MarkerOf(Mgr().GetConfig(n)), "late") << n;
    EXPECT_EQ(MarkerOf(json::parse(ReadText(LocalPath(n)))), "late") << n;
  }
  // Taken early and served as a normal start would.
  UseServer(early);
  Core::CommonConfigMgr::StartEarlyDownloads();
  // A second OnInit on the same manager replaces the tables it has already cached: the marker goes
  // from "late" to "early".
  Mgr().OnInit();
  for (const auto& n : Names()) EXPECT_EQ(MarkerOf(Mgr().GetConfig(n)), "early") << n;
  EXPECT_EQ(FilesInConfigFolder().size(), Names().size()) << "temporary files left behind";
  // Shut down before the lobby took them: nothing half-fetched stays.
  Core::CommonConfigMgr::StartEarlyDownloads();
  // The files from the earlier runs stay, so the folder must still hold exactly one file per
  // table. An extra one would be a temporary file of a download that was broken off.
  Core::CommonConfigMgr::EndEarlyDownloads();
  EXPECT_EQ(FilesInConfigFolder().size(), Names().size()) << "temporary files left behind";
}

TEST_F(ConfigMgrTest, AnOfflineStartAfterAnOnlineOneServesTheLocalCopies) {
  // Leaves a marked copy of each table on disk. The reset that follows drops the cached tables but
  // not the files, so the next manager can get the marker from disk only.
  RunOnline("remote");
  Core::ZefGL::Reset();
  Core::CommonConfigMgr& again = Core::ZefGL::CommonConfigMgr();
  Core::Settings::SetConfigUrlOverride(DeadUrl());
  engine::LogCapture log;
  again.OnInit();
  EXPECT_FALSE(log.Contains("配置表加载完成"));
  for (const auto& n : Names()) {
    EXPECT_FALSE(again.IsCached(n)) << n;
    EXPECT_EQ(MarkerOf(again.GetConfig(n)), "remote") << n;
    EXPECT_TRUE(again.IsCached(n)) << n;  // a local copy joins the cache once read
  }
}

TEST_F(ConfigMgrTest, AFreshDownloadReplacesAnOlderLocalCopy) {
  // Two online runs write the same files, and the second must overwrite the first. The third
  // manager starts with an empty cache and downloads nothing, so the marker it reports is the one
  // on disk.
  RunOnline("first");
  Core::ZefGL::Reset();
  RunOnline("second");
  Core::ZefGL::Reset();
  Core::Settings::SetConfigUrlOverride("");
  Core::CommonConfigMgr& offline = Core::ZefGL::CommonConfigMgr();
  offline.OnInit();
  for (const auto& n : Names()) EXPECT_EQ(MarkerOf(offline.GetConfig(n)), "second") << n;
}

// The text is a function so that a case builds its copy only when it runs; some of the copies are
// larger than a megabyte.
struct BadCopyCase {
  const char* label;
  std::string table;
  std::function<std::string()> text;
  std::string expectedError;  // a part of one error line; names the table, the record and the field
};

// Both tests that use this list expect the same part of an error line, so a download and a local
// copy must be judged alike. The cases run through the stages a copy has to pass: size, nesting
// depth, being a JSON object, and then the checks of the table itself.
std::vector<BadCopyCase> BadCopies() {
  return {
      {"not JSON", "GameMainConfig", [] { return std::string("<html>503</html>"); }, "GameMainConfig不是JSON对象"},
      {"a JSON array", "EmojiGameConfig", [] { return std::string("[1, 2, 3]"); }, "EmojiGameConfig不是JSON对象"},
      {"cut short", "FanPaiGameConfig", [] { return Marked("FanPaiGameConfig", "bad").dump().substr(0, 40); },
       "FanPaiGameConfig不是JSON对象"},
      {"empty", "PuzzleGameConfig", [] { return std::string(); }, "PuzzleGameConfig不是JSON对象"},
      {"a stage that needs no win", "StageContentConfig",
       [] {
         json t = Marked("StageContentConfig", "bad");
         // The stage table keeps its records at the root, so the stage number is used directly;
         // tables with a "main" member are reached through Records.
         t["2"]["TaskCount"] = 0;
         return t.dump();
       },
       "StageContentConfig stage 2: TaskCount 0 is less than 1"},
      {"a maze skin without pictures", "LabyrinthGameConfig",
       [] {
         json t = Marked("LabyrinthGameConfig", "bad");
         t["3"]["SkinStyleID"] = 99;
         return t.dump();
       },
       "LabyrinthGameConfig level 3: SkinStyleID 99"},
      {"a field of the wrong type", "GameMainConfig",
       [] {
         json t = Marked("GameMainConfig", "bad");
         t["1"]["InterstitialMaxIntervalLevel"] = "three";
         return t.dump();
       },
       "GameMainConfig record 1: InterstitialMaxIntervalLevel"},
      {"nested 100,000 deep", "EmojiGameConfig",
       [] { return "{\"1\":" + std::string(100000, '[') + std::string(100000, ']') + "}"; },
       "EmojiGameConfig不是JSON对象,不使用: nested deeper"},
      {"deep inside a record", "ShiGuanGameConfig",
       [] {
         // Replacing zero characters inserts the new member just before "copy", which Marked has
         // put there. The text stays valid JSON, so its depth is the one thing wrong with it.
         std::string t = Marked("ShiGuanGameConfig", "bad").dump();
         return t.replace(t.find("\"copy\""), 0, "\"deep\":" + std::string(5000, '[') + std::string(5000, ']') + ",");
       },
       "ShiGuanGameConfig不是JSON对象,不使用: nested deeper"},
      {"larger than a table can be", "PuzzleGameConfig",
       [] {
         json t = Marked("PuzzleGameConfig", "bad");
         // The padding alone exceeds the limit by 10 bytes, so the case holds however small the
         // rest of the table is. The padded member is not read by the records, so no other check
         // can refuse the copy.
         Records(t)["1"]["pad"] = std::string(Core::CommonConfigMgr::kMaxTableBytes + 10, 'x');  // an unknown member
         return t.dump();
       },
       "配置表PuzzleGameConfig超过1024KB"},
      {"boards without tubes", "ShiGuanGameConfig",
       [] {
         json t = Marked("ShiGuanGameConfig", "bad");
         for (auto& [key, row] : Records(t).items()) row["ShiGuanCount"] = 0;
         return t.dump();
       },
       "ShiGuanGameConfig level 1 cannot be won"},
      {"a first level its guide cannot play", "ShiGuanGameConfig",
       [] {
         json t = Marked("ShiGuanGameConfig", "bad");
         json& one = Records(t)["1"];
         // The first level gets the lists 7, 7, 7 and 7. It must be refused because of its guide,
         // not as a level that cannot be won, which is what the case before this one expects.
         one["ShiGuanCount"] = 2;
         one["ShiGuan0"] = {7, 7, 7};
         one["ShiGuan1"] = {7};
         return t.dump();
       },
       "ShiGuanGameConfig level 1 does not fit its guide"},
  };
}

TEST_F(ConfigMgrTest, ABadDownloadIsNotUsedAndTheEarlierLocalCopyStays) {
  for (const auto& c : BadCopies()) {
    SCOPED_TRACE(c.label);
    Core::ZefGL::Reset();
    // Removes the copies the previous case left, so the file count at the end and the "old" marker
    // belong to this case.
    testing_support::RecordsDataDir::Clear();
    Core::CommonConfigMgr& m = Core::ZefGL::CommonConfigMgr();
    const std::string old = Marked(c.table, "old").dump();
    WriteText(LocalPath(c.table), old);
    TestHttpServer server;
    // One table gets the bad text and the other six a good one, so the case also shows that a
    // refused table does not hold up the rest.
    for (const auto& n : Names()) Serve(server, n, n == c.table ? c.text() : Marked(n, "remote").dump());
    UseServer(server);
    engine::LogCapture log;
    m.OnInit();
    EXPECT_TRUE(AnyLineContains(log, c.expectedError));
    EXPECT_FALSE(m.IsCached(c.table));
    EXPECT_EQ(ReadText(LocalPath(c.table)), old);
    EXPECT_EQ(MarkerOf(m.GetConfig(c.table)), "old");
    // The other six still arrive; the count never reaches zero.
    EXPECT_FALSE(log.Contains("配置表加载完成"));
    // The completion line of the sixth good table must say that one is left. That table is
    // normally the last in the list; when the refused table is itself the last, it is the one
    // before it, index 5 of 0..6.
    EXPECT_TRUE(log.Contains("配置表" + std::string(Names().back() == c.table ? Names()[5] : Names().back()) +
                             "加载完成，剩余1个"));
    for (const auto& n : Names())
      if (n != c.table) {
        EXPECT_EQ(MarkerOf(m.GetConfig(n)), "remote") << n;
      }
    // Six new files and the untouched old copy make seven; a refused download must not leave its
    // temporary file beside them.
    EXPECT_EQ(FilesInConfigFolder().size(), Names().size()) << "temporary files left behind";
  }
}

TEST_F(ConfigMgrTest, ALocalCopyThatIsNotASoundTableIsPassedOverForTheBuiltIn) {
  for (const auto& c : BadCopies()) {
    SCOPED_TRACE(c.label);
    Core::ZefGL::Reset();
    Core::CommonConfigMgr& m = Core::ZefGL::CommonConfigMgr();
    // OnInit runs before the bad copy is written, so GetConfig is the first to read it and its
    // messages land in the log captured below.
    m.OnInit();
    // The text is built once and kept, because the last check compares the file with the same
    // bytes.
    const std::string text = c.text();
    WriteText(LocalPath(c.table), text);
    engine::LogCapture log;
    EXPECT_EQ(m.GetConfig(c.table), ShippedTable(c.table));
    EXPECT_TRUE(AnyLineContains(log, c.expectedError));
    EXPECT_TRUE(log.Contains("本地配置表" + c.table + "不可用,改用内置配置表"));
    EXPECT_FALSE(m.IsCached(c.table));
    EXPECT_EQ(ReadText(LocalPath(c.table)), text) << "the local copy must be left as it was";
  }
}

TEST_F(ConfigMgrTest, ACopyFromAnOlderBuildTakesTheRecordsItLacksFromTheBuiltIn) {
  Mgr().OnInit();
  // One table keeps its records at the root and the other under "main", so filling in has to work
  // at both levels.
  for (const std::string table : {"LabyrinthGameConfig", "ShiGuanGameConfig"}) {
    SCOPED_TRACE(table);
    json stale = Marked(table, "old");
    json& records = Records(stale);
    // Only record 1 is kept. erase returns the iterator after the removed record, so the loop does
    // not step on an invalid one.
    for (auto it = records.begin(); it != records.end();) it = it.key() == "1" ? std::next(it) : records.erase(it);
    WriteText(LocalPath(table), stale.dump());
    const json got = Mgr().GetConfig(table);
    const json shipped = ShippedTable(table);
    EXPECT_EQ(MarkerOf(got), "old");  // what the copy has is kept
    // The sizes are compared first, so that a wrong number of records ends the test with a clear
    // message instead of an exception from at().
    ASSERT_EQ(Records(got).size(), Records(shipped).size());
    for (const auto& [key, record] : Records(shipped).items())
      if (key != "1") {
        EXPECT_EQ(Records(got).at(key), record) << key;
      }
  }
}

TEST_F(ConfigMgrTest, ADownloadLackingRecordsIsCompletedButSavedAsServed) {
  TestHttpServer server;
  for (const auto& n : Names()) Serve(server, n, Marked(n, "remote").dump());
  json partial = Marked("ShiGuanGameConfig", "remote");
  Records(partial).erase("2");
  // The later route for this path is the one that has to answer, so the table arrives without
  // record 2.
  Serve(server, "ShiGuanGameConfig", partial.dump());
  UseServer(server);
  Mgr().OnInit();
  const json got = Mgr().GetConfig("ShiGuanGameConfig");
  EXPECT_EQ(MarkerOf(got), "remote");
  EXPECT_EQ(Records(got).at("2"), Records(ShippedTable("ShiGuanGameConfig")).at("2"));
  // The reader gets record 2 from the built-in table, but the file holds the served bytes without
  // it. The filled-in record is never mistaken for something that was downloaded.
  EXPECT_EQ(ReadText(LocalPath("ShiGuanGameConfig")), partial.dump());
}

TEST_F(ConfigMgrTest, AnAnswerFarLargerThanATableIsCutOffAndNamed) {
  TestHttpServer server;
  for (const auto& n : Names()) Serve(server, n, Marked(n, "remote").dump());
  TestRoute huge;
  // The answer is 60 MB against a limit of 1024 KB. The first route announces its length, so it
  // can be refused early; the second does not, so the bytes have to be counted as they come in.
  huge.generatedBytes = 60 * 1024 * 1024;
  server.Route("/cfg/ShiGuanGameConfig.json.txt", huge);
  huge.sendLength = false;  // no announced length: cut off while it arrives
  server.Route("/cfg/EmojiGameConfig.json.txt", huge);
  UseServer(server);
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  Mgr().OnInit();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            Core::CommonConfigMgr::kStartUpBound);
  for (const std::string n : {"ShiGuanGameConfig", "EmojiGameConfig"}) {
    EXPECT_TRUE(log.Contains("下载的配置表" + n + "超过1024KB,不使用")) << n;
    EXPECT_FALSE(Mgr().IsCached(n)) << n;
    EXPECT_EQ(Mgr().GetConfig(n), ShippedTable(n)) << n;
  }
  EXPECT_EQ(MarkerOf(Mgr().GetConfig("GameMainConfig")), "remote");
}

TEST_F(ConfigMgrTest, SevenTablesAsLargeAsAllowedAreFetchedReadAndProvenWithinTheStartUpBound) {
  TestHttpServer server;
  for (const auto& n : Names()) {
    json t = Marked(n, "remote");
    const size_t size = t.dump().size();
    // The new member costs 9 characters besides its value: a comma, the quoted name, a colon and
    // two quotes. The text therefore ends 64 - 9 = 55 bytes below the limit, close to the largest
    // table that is accepted.
    Records(t)["1"]["pad"] = std::string(Core::CommonConfigMgr::kMaxTableBytes - size - 64, 'p');
    Serve(server, n, t.dump());
  }
  UseServer(server);
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  Mgr().OnInit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#ifdef NDEBUG
  for (const auto& n : Names()) EXPECT_TRUE(Mgr().IsCached(n)) << n;
#else
  // Unoptimised with sanitizers on a busy machine, some tables may miss the bound: those must be
  // dropped for this run, said so, and replaced by the shipped copy; the bound itself still holds.
  for (const auto& n : Names()) {
    if (Mgr().IsCached(n)) continue;
    EXPECT_TRUE(log.Contains("配置表" + n + "未能在启动时限内检查,本次不使用")) << n;
    EXPECT_EQ(Mgr().GetConfig(n), ShippedTable(n)) << n;
  }
  EXPECT_LT(seconds, Core::CommonConfigMgr::kStartUpBound + 1.0);  // a parse under way may end late
#endif
  // Handing a table out reads nothing again: every level entry gets the same parsed table.
  const auto again = std::chrono::steady_clock::now();
  // Comparing addresses shows that the same object is handed out, not an equal copy. The loop
  // makes 100 x 7 x 2 = 1400 calls, which must take less than 0.1 s in the optimised build.
  for (int i = 0; i < 100; ++i)
    for (const auto& n : Names()) EXPECT_EQ(&Mgr().GetConfig(n), &Mgr().GetConfig(n));
  const double handing = std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
#ifdef NDEBUG  // figures of the optimised build; an unoptimised one with sanitizers is ~10x slower
  EXPECT_LT(seconds, Core::CommonConfigMgr::kStartUpBound);
  EXPECT_LT(handing, 0.1);
#else
  (void)seconds;
  (void)handing;
#endif
}

TEST_F(ConfigMgrTest, EachCopyIsReadAndJudgedOncePerRun) {
  Mgr().OnInit();
  // The built-in copy: parsed once, the same table every time.
  EXPECT_EQ(&Mgr().GetConfig("GameMainConfig"), &Mgr().GetConfig("GameMainConfig"));
  // A local copy: read once; a later change on disk waits for the next run.
  WriteText(LocalPath("LabyrinthGameConfig"), Marked("LabyrinthGameConfig", "first").dump());
  EXPECT_EQ(MarkerOf(Mgr().GetConfig("LabyrinthGameConfig")), "first");
  WriteText(LocalPath("LabyrinthGameConfig"), Marked("LabyrinthGameConfig", "second").dump());
  // The file now says "second", but the table read first is kept until the next run, so a level
  // does not change its settings while the program is running.
  EXPECT_EQ(MarkerOf(Mgr().GetConfig("LabyrinthGameConfig")), "first");
  // A refused local copy: judged and reported once, not at every level entry.
  WriteText(LocalPath("PuzzleGameConfig"), "[not a table]");
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Mgr().GetConfig("PuzzleGameConfig"), ShippedTable("PuzzleGameConfig"));
  // Three calls give one message: the refusal is remembered as well as the fallback.
  EXPECT_EQ(log.Count("本地配置表PuzzleGameConfig不可用,改用内置配置表"), 1);
  // A local copy too large is not even read.
  WriteText(LocalPath("FanPaiGameConfig"), std::string(3 * 1024 * 1024, ' '));
  // The file is 3 x 1024 x 1024 = 3145728 bytes, the figure the log line has to name.
  EXPECT_EQ(Mgr().GetConfig("FanPaiGameConfig"), ShippedTable("FanPaiGameConfig"));
  EXPECT_TRUE(AnyLineContains(log, "本地配置表FanPaiGameConfig超过1024KB(3145728字节)"));
}

TEST_F(ConfigMgrTest, TablesKeepTheirShapes) {
  // Records tells the two shapes apart by the "main" member alone. A table that gained or lost it
  // would make the helpers look in the wrong place.
  Mgr().OnInit();
  const json shiGuan = Mgr().GetConfig("ShiGuanGameConfig");
  ASSERT_TRUE(shiGuan.contains("main"));
  EXPECT_TRUE(shiGuan["main"].contains("1"));
  const json maze = Mgr().GetConfig("LabyrinthGameConfig");
  EXPECT_FALSE(maze.contains("main"));
  EXPECT_TRUE(maze.contains("1"));
}

// ---- the settings file

void ExpectFormat(const std::string& value, const char* pattern, const char* field) {
  // regex_match has to cover the whole value, so the lengths in the patterns are exact and extra
  // characters fail.
  EXPECT_TRUE(std::regex_match(value, std::regex(pattern))) << field << " = " << value;
}

TEST_F(ConfigMgrTest, DefaultSettingsHaveTheDocumentedFormats) {
  const Core::Settings& s = Core::Settings::Current();
  EXPECT_EQ(s.configUrl, "");
  ExpectFormat(s.analyticsAppId, "[0-9a-f]{32}", "analyticsAppId");
  ExpectFormat(s.adjustAppToken, "[0-9a-z]{12}", "adjustAppToken");
  // The pattern asks for nine or ten digits without a leading zero, which also rules out zero and
  // negative numbers.
  for (int64_t part : {s.adjustSecretId, s.adjustSecret1, s.adjustSecret2, s.adjustSecret3, s.adjustSecret4})
    ExpectFormat(std::to_string(part), "[1-9][0-9]{8,9}", "secret part");
  ExpectFormat(s.adjustNextDayToken, "[0-9a-z]{6}", "adjustNextDayToken");
}

TEST_F(ConfigMgrTest, TheSettingsFileOverridesTheDefaultsAndTheCommandLineOverridesItsUrl) {
  // One secret part is given as a text of digits and the other as a number; both spellings must be
  // read as whole numbers.
  WriteText(RecordsPath("settings.json"), json{{"configUrl", "http://127.0.0.1:9/a/"},
                                                {"analyticsAppId", "00112233445566778899aabbccddeeff"},
                                                {"adjustSecret3", "1234567890"},
                                                {"adjustSecret4", 987654321}}
                                              .dump());
  Core::Settings& s = Core::Settings::Current();
  EXPECT_EQ(s.configUrl, "http://127.0.0.1:9/a/");
  EXPECT_EQ(s.analyticsAppId, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(s.adjustSecret3, 1234567890);
  EXPECT_EQ(s.adjustSecret4, 987654321);
  EXPECT_EQ(s.adjustAppToken, Core::Settings{}.adjustAppToken);  // absent member: the default
  Core::Settings::SetConfigUrlOverride("http://127.0.0.1:8/b/");
  EXPECT_EQ(Core::Settings::Current().configUrl, "http://127.0.0.1:8/b/");
  // Clearing the override brings back the file's address, so the override lies on top of the
  // settings and does not replace what was read.
  Core::Settings::SetConfigUrlOverride("");
  EXPECT_EQ(Core::Settings::Current().configUrl, "http://127.0.0.1:9/a/");
}

TEST_F(ConfigMgrTest, ABrokenSettingsFileFallsBackWithoutLoggingItsValues) {
  // The x makes this text fail as a whole number while keeping it easy to find in the log, where
  // it must not appear.
  const std::string secretText = "7777x7777";
  struct Case {
    const char* label;
    std::string text;
    std::function<void(const Core::Settings&, const engine::LogCapture&)> check;
  };
  const Case cases[] = {
      {"not JSON", "{configUrl: nope",
       [](const Core::Settings& s, const engine::LogCapture& log) {
         EXPECT_EQ(s.configUrl, "");
         EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
       }},
      {"members of the wrong kind", json{{"configUrl", 5}, {"adjustSecret2", secretText}, {"adjustSecret1", true}}.dump(),
       [](const Core::Settings& s, const engine::LogCapture& log) {
         // A member of the wrong kind falls back to its own default. true is not taken for the
         // number 1, and the messages name the member and the kind expected.
         EXPECT_EQ(s.configUrl, "");
         EXPECT_EQ(s.adjustSecret2, Core::Settings{}.adjustSecret2);
         EXPECT_EQ(s.adjustSecret1, Core::Settings{}.adjustSecret1);
         EXPECT_TRUE(AnyLineContains(log, "\"adjustSecret2\" must be a whole number"));
         EXPECT_TRUE(AnyLineContains(log, "\"configUrl\" must be a text"));
       }},
      {"nested 100,000 deep", R"({"configUrl":"http://x/","a":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       [](const Core::Settings& s, const engine::LogCapture& log) {
         EXPECT_EQ(s.configUrl, "");  // refused whole, before anything was built
         EXPECT_FALSE(log.Texts(engine::LogLevel::Error).empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The settings have to be reset for each case, because Current would otherwise go on with
    // those of the case before. The log capture starts before Current is called, since reading the
    // file is what writes the messages.
    Core::Settings::Reset();
    WriteText(RecordsPath("settings.json"), c.text);
    engine::LogCapture log;
    const Core::Settings& s = Core::Settings::Current();
    c.check(s, log);
    EXPECT_FALSE(AnyLineContains(log, secretText));
  }
}

}  // namespace
