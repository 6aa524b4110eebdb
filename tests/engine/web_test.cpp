// Tests of the web requests against a local HTTP server on 127.0.0.1.
#include "engine/web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "temp_dir_fixture.h"
#include "web_fixture.h"

namespace engine {
namespace {

using engine_test::ReadFile;
using engine_test::TempDir;
using engine_test::TestHttpServer;
using engine_test::TestRoute;
using engine_test::WriteFile;
using Clock = std::chrono::steady_clock;

// Served as a body and compared byte for byte; no test here parses it.
const std::string kTable = R"({"1":{"Rows":3}})";

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Header names are case-insensitive, so both sides are lowered. rfind with position 0 matches only
// at the start of the line, which makes it a prefix test.
bool HasHeader(const std::vector<std::string>& headers, const std::string& prefix) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const std::string& h) { return Lower(h).rfind(Lower(prefix), 0) == 0; });
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Pumps until `done` holds or the time is up.
template <class Pred>
bool PumpUntil(Pred done, double seconds = 5) {
  auto start = Clock::now();
  // The condition is checked before the clock, so one that already holds returns true without
  // waiting. Callbacks run inside PumpCompleted on this thread, so `done` can read what they write
  // without a lock.
  while (!done()) {
    if (SecondsSince(start) > seconds) return false;
    Web::WaitForCompleted(0.05);
    Web::PumpCompleted();
  }
  return true;
}

// Every test leaves the background worker with nothing outstanding.
class WebTest : public ::testing::Test {
 protected:
  // TearDown runs before the members are destroyed, so the server is still there to answer while
  // the last requests drain. A request left over would otherwise be delivered in the middle of a
  // later test.
  void TearDown() override { EXPECT_TRUE(PumpUntil([] { return Web::Pending() == 0; })); }
  TestHttpServer server;
  TempDir dir;
};

TEST_F(WebTest, DownloadWritesTheFileAndCreatesItsFolder) {
  server.Route("/GameMainConfig.json.txt", TestRoute{200, kTable});
  // Nothing in the test makes the GameConfig folder, so the download has to.
  const std::string path = dir.File("GameConfig/GameMainConfig.json.txt");
  WebResult r = Web::DownloadFile(server.Url("/GameMainConfig.json.txt"), path, 2);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.httpStatus, 200);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(ReadFile(path), kTable);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"GameConfig/GameMainConfig.json.txt"});  // no temp file left
}

// The body "moved" is there to be discarded: if it reached the saved file, the comparison with
// kTable would fail.
TestRoute Redirect(const std::string& to, int status = 302) {
  TestRoute r{status, "moved"};
  r.location = to;
  return r;
}

TEST_F(WebTest, RedirectsWithinTheOriginAreFollowedAndOnlyTheLastBodyIsKept) {
  server.Route("/old/t", Redirect("/cfg/t"));                 // relative
  server.Route("/cfg/t", Redirect(server.Url("/cfg/t2"), 301));  // absolute, same origin
  server.Route("/cfg/t2", TestRoute{200, kTable});
  const std::string path = dir.File("t.json");
  WebResult r = Web::DownloadFile(server.Url("/old/t"), path, 2);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFile(path), kTable);
  // Two redirects and the final answer, each a request of its own.
  EXPECT_EQ(server.RequestCount(), 3);
}

TEST_F(WebTest, RedirectsOutOfTheOriginAreRefusedWithoutAConnection) {
  TestHttpServer other;  // same host, another port: another origin
  other.Route("/t", TestRoute{200, "not the table"});
  const std::string otherPort = other.Url("/t");
  const struct {
    const char* label;
    std::string to;
  } cases[] = {
      {"another port", otherPort},
      {"another scheme", "https://127.0.0.1:" + std::to_string(server.port()) + "/t"},
      {"a link-local address", "http://169.254.169.254/latest/meta-data/"},
      {"another host name", "http://localhost:" + std::to_string(server.port()) + "/t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    server.Route("/t", Redirect(c.to));
    const std::string path = dir.File("kept.json");
    // Written anew for each case, so the check below shows that this refusal left the old file
    // alone.
    WriteFile(path, "old");
    const auto start = std::chrono::steady_clock::now();
    WebResult r = Web::DownloadFile(server.Url("/t"), path, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("redirect to another origin refused"), std::string::npos) << r.error;
    EXPECT_EQ(ReadFile(path), "old");
    // The download may take 2 seconds, so ending within 1 shows that it did not sit waiting for an
    // unreachable address.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  }
  EXPECT_EQ(other.RequestCount(), 0);
}

TEST_F(WebTest, ARedirectLoopEndsTheDownload) {
  server.Route("/a", Redirect("/b"));
  server.Route("/b", Redirect("/a"));
  WebResult r = Web::DownloadFile(server.Url("/a"), dir.File("x"), 2);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("redirects"), std::string::npos) << r.error;
  // The first request plus one for each redirect that is followed; the redirect after those ends
  // the download without another request.
  EXPECT_EQ(server.RequestCount(), Web::kMaxRedirects + 1);
  EXPECT_TRUE(dir.Files().empty());
}

TEST_F(WebTest, DownloadReplacesAnOlderFile) {
  server.Route("/t", TestRoute{200, kTable});
  const std::string path = dir.File("t.json.txt");
  WriteFile(path, "old copy, longer than the new one to catch a missing truncate");
  ASSERT_TRUE(Web::DownloadFile(server.Url("/t"), path, 2).ok);
  EXPECT_EQ(ReadFile(path), kTable);
}

// The fixture never sends an interim 100 Continue, so a client that sent Expect could pause
// waiting for it.
TEST_F(WebTest, DownloadSendsFormContentTypeAndNoExpect) {
  server.Route("/t", TestRoute{200, kTable});
  ASSERT_TRUE(Web::DownloadFile(server.Url("/t"), dir.File("t"), 2).ok);
  auto headers = server.LastHeaders();
  EXPECT_TRUE(HasHeader(headers, "Content-Type: application/x-www-form-urlencoded"));
  EXPECT_FALSE(HasHeader(headers, "Expect:"));
}

// Zero bytes with status 200 is a success, and the old contents must give way to an empty file.
TEST_F(WebTest, DownloadAcceptsAnEmptyBody) {
  server.Route("/empty", TestRoute{200, ""});
  const std::string path = dir.File("empty");
  WriteFile(path, "old");
  WebResult r = Web::DownloadFile(server.Url("/empty"), path, 2);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFile(path), "");
}

// One way for a download to fail. The route is filled by position, in the order status, body,
// generatedBytes, sendLength, stallSeconds, chunks, chunkDelaySeconds.
struct FailCase {
  const char* name;
  TestRoute route;
  // Seconds. A value below 1 also marks a case that must end by timing out, which turns on the
  // lower time bound.
  double timeout;
  int64_t maxBytes;
  // Zero skips the status check.
  long status;  // expected httpStatus
};

TEST_F(WebTest, FailedDownloadLeavesNoFileAndKeepsAnOldOne) {
  // In "stall inside the body" 100000 of 200000 bytes go out before a 5 second pause, so status
  // 200 has arrived when the 0.3 second timeout strikes. The two size cases send 4 MiB against a
  // limit of 1 MiB: one can be refused from its Content-Length, the other only by counting bytes
  // as they arrive.
  const FailCase cases[] = {
      {"not found", TestRoute{404, "no such table"}, 2, Web::kDefaultMaxBytes, 404},
      {"server error", TestRoute{500, "boom"}, 2, Web::kDefaultMaxBytes, 500},
      {"stalled server", TestRoute{200, kTable, 0, true, 5.0}, 0.3, Web::kDefaultMaxBytes, 0},
      {"stall inside the body", TestRoute{200, "", 200000, true, 0, 2, 5.0}, 0.3, Web::kDefaultMaxBytes, 200},
      {"announced size over the limit", TestRoute{200, "", 4 << 20}, 2, 1 << 20, 200},
      {"unannounced size over the limit", TestRoute{200, "", 4 << 20, false}, 2, 1 << 20, 200},
  };
  for (const auto& c : cases) {
    for (bool oldFile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (oldFile ? ", old file present" : ", no old file"));
      // A fresh folder for each run, so the listing at the end shows only what this download left
      // behind.
      TempDir d;
      server.Route("/f", c.route);
      const std::string path = d.File("f.json.txt");
      if (oldFile) WriteFile(path, "old");
      auto start = Clock::now();
      WebResult r = Web::DownloadFile(server.Url("/f"), path, c.timeout, {}, c.maxBytes);
      double elapsed = SecondsSince(start);
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error, "");
      if (c.status) {
        EXPECT_EQ(r.httpStatus, c.status);
      }
      // For a timeout of 0.3 the elapsed time must lie between 0.25 and 1.3 seconds: far short of
      // the 5 second stall, yet late enough to show that the timeout ended it and not an earlier
      // error.
      EXPECT_LT(elapsed, c.timeout + 1.0);
      if (c.timeout < 1) {
        EXPECT_GE(elapsed, c.timeout - 0.05);
      }
      if (oldFile) {
        EXPECT_EQ(ReadFile(path), "old");
        // Comparing the whole listing also catches a partial or temporary file left beside the old
        // one.
        EXPECT_EQ(d.Files(), std::vector<std::string>{"f.json.txt"});
      } else {
        EXPECT_TRUE(d.Files().empty());
      }
    }
  }
}

TEST_F(WebTest, SizeLimitErrorSaysSo) {
  server.Route("/big", TestRoute{200, "", 2 << 20, false});
  WebResult r = Web::DownloadFile(server.Url("/big"), dir.File("big"), 2, {}, 1000);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("limit of 1000 bytes"), std::string::npos) << r.error;
}

// The limit is inclusive: 1000 bytes pass a limit of 1000. No length is announced, so this
// exercises the count of received bytes.
TEST_F(WebTest, BodyExactlyAtTheLimitIsAccepted) {
  server.Route("/k", TestRoute{200, "", 1000, false});
  WebResult r = Web::DownloadFile(server.Url("/k"), dir.File("k"), 2, {}, 1000);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFile(dir.File("k")), std::string(1000, 'x'));
}

// The file URL names a file that exists, so a client that accepted the scheme would succeed and
// copy it. A failure therefore comes from the refusal, not from a missing source.
TEST_F(WebTest, RefusesUrlsThatAreNotHttp) {
  const std::string secret = dir.File("secret");
  WriteFile(secret, "local data");
  for (std::string url : {"file://" + secret, std::string("ftp://127.0.0.1:1/x"), std::string("not a url")}) {
    SCOPED_TRACE(url);
    WebResult r = Web::DownloadFile(url, dir.File("out"), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
  }
}

TEST_F(WebTest, ConnectionRefusedFails) {
  // A server is started and destroyed just to learn a port that was free a moment ago and has no
  // listener now.
  int port;
  {
    TestHttpServer gone;
    port = gone.port();
  }
  WebResult r = Web::DownloadFile("http://127.0.0.1:" + std::to_string(port) + "/x", dir.File("x"), 1);
  EXPECT_FALSE(r.ok);
  // No response arrived, so there is no status to report.
  EXPECT_EQ(r.httpStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
}

TEST_F(WebTest, ProgressRisesToOne) {
  // Four parts of 64 KiB with 0.03 second pauses spread the body over about 0.09 seconds, which
  // gives the client time to report values between 0 and 1.
  server.Route("/slow", TestRoute{200, "", 256 * 1024, true, 0, 4, 0.03});
  std::vector<float> seen;
  WebResult r = Web::DownloadFile(server.Url("/slow"), dir.File("slow"), 2, [&](float p) { seen.push_back(p); });
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1.f);
  // is_sorted accepts repeated values, so progress may stand still but not fall.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.front(), 0.f);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }))
      << "no value between 0 and 1 was reported";
}

// With no Content-Length there is no total to divide by while data arrives, yet a caller waiting
// for 1 must still get it at the end.
TEST_F(WebTest, ProgressOfAnUnannouncedLengthStillEndsAtOne) {
  server.Route("/nolen", TestRoute{200, kTable, 0, false});
  std::vector<float> seen;
  ASSERT_TRUE(Web::DownloadFile(server.Url("/nolen"), dir.File("n"), 2, [&](float p) { seen.push_back(p); }).ok);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1.f);
}

// The 5000 bytes belong to the error page, so they must not be reported as progress of the file.
TEST_F(WebTest, ProgressIgnoresAnErrorPage) {
  server.Route("/missing", TestRoute{404, std::string(5000, 'e')});
  std::vector<float> seen;
  EXPECT_FALSE(Web::DownloadFile(server.Url("/missing"), dir.File("m"), 2, [&](float p) { seen.push_back(p); }).ok);
  EXPECT_TRUE(seen.empty());
}

// The callback captures locals by reference, so it has to run before the test returns; the pump
// below sees to that.
TEST_F(WebTest, GetAsyncDeliversOnlyWhenPumped) {
  server.Route("/pic", TestRoute{200, "picture bytes"});
  int calls = 0;
  WebResult got;
  std::thread::id where;
  Web::GetAsync(server.Url("/pic"), 2, [&](const WebResult& r) {
    ++calls;
    got = r;
    where = std::this_thread::get_id();
  });
  // A request counts as pending until its callback has been delivered, not just until the transfer
  // ends.
  EXPECT_EQ(Web::Pending(), 1);
  ASSERT_TRUE(Web::WaitForCompleted(5));
  EXPECT_EQ(calls, 0);  // finished, but not delivered before the pump
  EXPECT_EQ(Web::PumpCompleted(), 1);
  EXPECT_EQ(calls, 1);
  // Delivery happens on the thread that pumps, so callbacks need no locking against the code
  // around them.
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_TRUE(got.ok) << got.error;
  EXPECT_EQ(got.httpStatus, 200);
  EXPECT_EQ(got.body, "picture bytes");
  EXPECT_EQ(Web::Pending(), 0);
  // A second pump finds nothing, so each result is delivered once.
  EXPECT_EQ(Web::PumpCompleted(), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(WebTest, GetAsyncDropsTheCallbackOfADeadOwner) {
  server.Route("/pic", TestRoute{200, "x"});
  auto alive = std::make_shared<int>(1);
  auto dying = std::make_shared<int>(2);
  std::vector<std::string> delivered;
  Web::GetAsync(server.Url("/pic"), 2, [&](const WebResult&) { delivered.push_back("alive"); }, alive);
  Web::GetAsync(server.Url("/pic"), 2, [&](const WebResult&) { delivered.push_back("dying"); }, dying);
  Web::GetAsync(server.Url("/pic"), 2, [&](const WebResult&) { delivered.push_back("no owner"); });
  // Releases the only reference held here before the first pump. However early the transfer
  // finishes, its callback cannot have run yet, so the outcome does not depend on timing.
  dying.reset();
  // The dropped request must leave the pending count too, or this wait would run out.
  ASSERT_TRUE(PumpUntil([] { return Web::Pending() == 0; }));
  // The requests may finish in either order, so the test compares only which callbacks ran.
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, (std::vector<std::string>{"alive", "no owner"}));
}

// An HTTP error still hands over its status and body, while a timeout gives an error text and an
// empty body.
TEST_F(WebTest, GetAsyncReportsFailures) {
  server.Route("/missing", TestRoute{404, "not here"});
  server.Route("/stall", TestRoute{200, "late", 0, true, 5.0});
  std::map<std::string, WebResult> got;
  Web::GetAsync(server.Url("/missing"), 2, [&](const WebResult& r) { got["missing"] = r; });
  auto start = Clock::now();
  Web::GetAsync(server.Url("/stall"), 0.3, [&](const WebResult& r) { got["stall"] = r; });
  // Only the callbacks add entries to `got`, so a size of 2 means both have been delivered.
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_FALSE(got["missing"].ok);
  EXPECT_EQ(got["missing"].httpStatus, 404);
  EXPECT_EQ(got["missing"].body, "not here");
  EXPECT_FALSE(got["stall"].ok);
  EXPECT_NE(got["stall"].error, "");
  EXPECT_EQ(got["stall"].body, "");
  // Well below the 5 second stall, so the 0.3 second timeout ended the request.
  EXPECT_LT(SecondsSince(start), 1.5);
}

// The stalled request starts first and holds out for 0.5 seconds. Run one after the other, the
// order would be stall, fast; side by side, the quick answer overtakes it.
TEST_F(WebTest, GetAsyncRunsRequestsSideBySide) {
  server.Route("/stall", TestRoute{200, "late", 0, true, 5.0});
  server.Route("/fast", TestRoute{200, "fast"});
  std::vector<std::string> order;
  Web::GetAsync(server.Url("/stall"), 0.5, [&](const WebResult&) { order.push_back("stall"); });
  Web::GetAsync(server.Url("/fast"), 2, [&](const WebResult&) { order.push_back("fast"); });
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "stall"}));
}

TEST_F(WebTest, GetAsyncCallbackMayStartAnotherRequest) {
  server.Route("/a", TestRoute{200, "a"});
  server.Route("/b", TestRoute{200, "b"});
  std::string bodies;
  // The inner GetAsync runs while PumpCompleted is still delivering, so the pump must not hold a
  // lock that GetAsync needs. `bodies` outlives both callbacks because the wait below lasts until
  // both letters are in.
  Web::GetAsync(server.Url("/a"), 2, [&](const WebResult& r) {
    bodies += r.body;
    Web::GetAsync(server.Url("/b"), 2, [&](const WebResult& r2) { bodies += r2.body; });
  });
  ASSERT_TRUE(PumpUntil([&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies, "ab");
}

TEST(WebNetTest, ReachabilityRules) {
  struct Case {
    const char* name;
    std::vector<NetInterface> interfaces;
    bool net, wifi;
  };
  // The flags read off the rows: the first is false for the interface that is down, the second
  // true only for the loopback, the third false where there is no address. The fourth separates
  // eth0 from the modem: both give a network, but only eth0 makes IsWifi true.
  const NetInterface lo{"lo", true, true, true, false};
  const NetInterface eth{"eth0", true, false, true, true};
  const NetInterface wlanDown{"wlan0", false, false, true, true};
  const NetInterface noAddress{"eth1", true, false, false, true};
  const NetInterface modem{"wwan0", true, false, true, false};
  // A cable counts as wifi here, so IsWifi does not mean a wireless link. One interface that
  // qualifies is enough, whatever else is in the list: modem and cable together give true for
  // both.
  const Case cases[] = {
      {"nothing", {}, false, false},
      {"loopback only", {lo}, false, false},
      {"cable", {lo, eth}, true, true},
      {"wireless down", {lo, wlanDown}, false, false},
      {"up without an address", {lo, noAddress}, false, false},
      {"mobile modem", {lo, modem}, true, false},
      {"modem and cable", {modem, eth}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Web::NetAvailable(c.interfaces), c.net);
    EXPECT_EQ(Web::IsWifi(c.interfaces), c.wifi);
  }
}

TEST(WebNetTest, InterfacesIncludeTheLoopback) {
  auto list = Web::Interfaces();
  // Only the loopback is required, so the test also passes on a machine without a network.
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const NetInterface& i) { return i.loopback; }));
  // The machine's own answer agrees with the rule applied to its interfaces.
  EXPECT_EQ(Web::NetAvailable(), Web::NetAvailable(list));
  EXPECT_EQ(Web::IsWifi(), Web::IsWifi(list));
}

}  // namespace
}  // namespace engine
