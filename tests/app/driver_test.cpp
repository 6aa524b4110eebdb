// The automation driver on a small test scene: steps, taps by name, dumps and errors naming the line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/driver.h"
#include "engine/gfx/renderer.h"
#include "engine/store.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {
// Runs driver scripts on a scene built in code and checks them from two sides: the clicks the
// buttons counted, and the dumps, files and error texts that came out. The fixture gives each test
// its own world, headless 1080 x 1920 renderer and temporary folder, and loads the scene before
// the test body starts. ErrorOf turns a DriverError into its text for comparison. The file tests
// lean on the system they run on: FIFOs, file-size limits, /dev/zero and /dev/full.
class DriverTest : public ::testing::Test {
 protected:
  DriverTest() : ui(world), renderer(engine::gfx::Renderer::CreateHeadless(1080, 1920)), driver(world, ui, renderer.get()) {
    // The process id keeps test programs that run side by side out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("mindloft-driver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    world.RegisterScene("Test", [this] {
      auto* canvas = engine::GameObject::Create("Canvas");
      canvas->AddComponent<engine::Canvas>();
      // The scene's origin is the screen's centre (540, 960) and its y points up, while screen y
      // points down: y = -400 puts this button's centre at (540, 1360), the point one test taps.
      auto* go = engine::ui::Rect("btnStart", canvas, {0, -400}, {300, 120});
      engine::ui::AddImage(go, nullptr, {0.2f, 0.7f, 0.6f, 1});
      auto* label = engine::ui::Stretch("Label", go);
      engine::ui::AddText(label, "开始", 48, {1, 1, 1, 1});
      go->AddComponent<engine::Button>()->onClick.Add([this] { ++clicks; });
      auto* hidden = engine::ui::Rect("btnHidden", canvas, {0, 400}, {300, 120});
      engine::ui::AddImage(hidden, nullptr);
      hidden->SetActive(false);
      auto* turned = engine::ui::Rect("imgTurned", canvas, {300, 0}, {100, 50});
      engine::ui::AddImage(turned, nullptr);
      turned->transform().SetLocalEulerAngles({0, 0, -45});
      auto* flipping = engine::ui::Rect("imgFlipping", canvas, {-300, 0}, {100, 50});
      engine::ui::AddImage(flipping, nullptr);
      flipping->transform().SetLocalEulerAngles({0, 60, 0});
      // Three siblings of one name, as the stage cards of the lobby list are.
      for (int i = 0; i < 3; ++i) {
        // The cards' centres lie at x = -300, 0 and 300; at a width of 200 that leaves gaps of
        // 100, so they do not overlap.
        auto* card = engine::ui::Rect("Card", canvas, {-300.f + 300.f * i, 600}, {200, 100});
        engine::ui::AddImage(card, nullptr);
        // i is captured by value, so each card counts in its own slot.
        card->AddComponent<engine::Button>()->onClick.Add([this, i] { ++cardClicks[i]; });
      }
      auto* scaled = engine::ui::Rect("Turned", canvas, {0, 0}, {100, 100});
      scaled->transform().SetLocalEulerAngles({0, 0, 30});
      scaled->transform().SetLocalScale({2, 0.5f, 1});
    });
    world.LoadSceneNow("Test");
  }
  ~DriverTest() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) { return (dir / name).string(); }

  // Members are built in the order they are declared: ui needs world, and driver needs world, ui
  // and renderer, so driver must stay below them.
  engine::World world;
  engine::UISystem ui;
  std::unique_ptr<engine::gfx::Renderer> renderer;
  engine::ScopedMemoryStore store;
  app::Driver driver;
  std::filesystem::path dir;
  int clicks = 0;
  int cardClicks[3] = {0, 0, 0};

  // The message of the DriverError the script raises ("" when it runs through).
  std::string ErrorOf(const std::string& script) {
    try {
      driver.RunText(script);
    } catch (const app::DriverError& e) {
      return e.what();
    }
    return "";
  }
  static std::string Slurp(const std::string& path) {
    // Binary mode keeps the bytes unaltered, which the comparison with the PNG needs.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
}  // namespace

TEST_F(DriverTest, TapsByNameAndByPointAndDumpsTheTree) {
  // The button is hit once by name and once by screen point, which makes two clicks. The text
  // after # on the second tap also shows that a comment may follow a step.
  driver.RunText("frames 2\ntap_name btnStart\ntap 540 1360  # the same button by its centre\nwait 0.5\ndump " +
                 Path("tree.json") + "\n");
  EXPECT_EQ(clicks, 2);
  std::ifstream in(Path("tree.json"));
  auto tree = nlohmann::json::parse(in);
  nlohmann::json btn;
  for (auto& o : tree)
    if (o["path"] == "Canvas/btnStart") btn = o;
  ASSERT_FALSE(btn.is_null());
  // Left, top, width and height in screen pixels: 540 - 300 / 2 = 390 and 1360 - 120 / 2 = 1300.
  EXPECT_EQ(btn["rect"], nlohmann::json::array({390.0, 1300.0, 300.0, 120.0}));
  EXPECT_TRUE(btn["visible"].get<bool>());
  EXPECT_EQ(btn["interactable"], true);
  EXPECT_NE(std::find(btn["components"].begin(), btn["components"].end(), "Button"), btn["components"].end());
  bool labelFound = false;
  for (auto& o : tree)
    if (o["path"] == "Canvas/btnStart/Label") labelFound = o["text"] == "开始";
  EXPECT_TRUE(labelFound);
  // Every element says its turn (0..360, counter-clockwise); an upright one 0.
  for (auto& o : tree) {
    // The scene turns it by -45, which is reported as 360 - 45 = 315.
    if (o["path"] == "Canvas/imgTurned") { EXPECT_EQ(o["turn"], 315.0); }
    if (o["path"] == "Canvas/btnStart") { EXPECT_EQ(o["turn"], 0.0); }
  }
  // One turning over about its upright axis says how far (a card mid-turn); a flat one says nothing.
  for (auto& o : tree) {
    if (o["path"] == "Canvas/imgFlipping") { EXPECT_EQ(o["flip"], 60.0); }
    if (o["path"] == "Canvas/btnStart") { EXPECT_FALSE(o.contains("flip")); }
  }
}

TEST_F(DriverTest, ScreenshotAndPrefsFiles) {
  // The prefs step is expected to write this value out as JSON.
  engine::SettingsStore::Current().SetInt("PropNum", 3);
  driver.RunText("screenshot " + Path("a.png") + "\nprefs " + Path("prefs.json") + "\n");
  EXPECT_GT(std::filesystem::file_size(Path("a.png")), 1000u);
  // The file holds the very bytes of the frame's PNG.
  EXPECT_EQ(Slurp(Path("a.png")), renderer->EncodeScreenshotPNG());
  std::ifstream in(Path("prefs.json"));
  EXPECT_EQ(nlohmann::json::parse(in)["PropNum"], 3);
}

TEST_F(DriverTest, AStepThatCannotRunNamesItsLine) {
  // The number after "script:" counts lines from 1. Words, nan and infinities are refused as well
  // as values outside the range, and the message names the argument and its limits.
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"frames 1\ntap_name btnHidden\n", "script:2: no active, visible object named btnHidden"},
      {"tap 10\n", "script:1: tap takes 2 argument(s)"},
      {"jump 1 2\n", "script:1: unknown step jump"},
      {"wait soon\n", "script:1: seconds must be a number from 0 to 10000, got soon"},
      {"wait inf\n", "script:1: seconds must be a number from 0 to 10000, got inf"},
      {"wait 1e30\n", "script:1: seconds must be a number from 0 to 10000, got 1e30"},
      {"wait nan\n", "script:1: seconds must be a number from 0 to 10000, got nan"},
      {"wait -1\n", "script:1: seconds must be a number from 0 to 10000, got -1"},
      {"frames 1e10\n", "script:1: frame count must be a whole number from 0 to 600000, got 1e10"},
      {"frames 1.5\n", "script:1: frame count must be a whole number from 0 to 600000, got 1.5"},
      {"frames -3\n", "script:1: frame count must be a whole number from 0 to 600000, got -3"},
      {"frames 99999999999999999999\n", "script:1: frame count must be a whole number"},
      {"tap nan nan\n", "script:1: x must be a number from -100000 to 100000, got nan"},
      {"tap 5 -inf\n", "script:1: y must be a number from -100000 to 100000, got -inf"},
      {"drag 0 0 10 10 1e10\n", "script:1: seconds must be a number from 0 to 60, got 1e10"},
      {"drag 0 0 1e10 10 1\n", "script:1: x must be a number from -100000 to 100000, got 1e10"},
      {"swipe sideways\n", "script:1: swipe takes left, right, up or down"},
  };
  for (auto& c : cases) {
    try {
      driver.RunText(c.script);
      // Reached only when no error was raised; it fails this case and lets the loop go on to the
      // next.
      ADD_FAILURE() << c.script;
    } catch (const app::DriverError& e) {
      // rfind from position 0 can match only at the very start, so this is a prefix test; whatever
      // follows the expected text is not compared.
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(DriverTest, ABadLineLaterInTheScriptStopsItBeforeAnyStepRuns) {
  EXPECT_EQ(ErrorOf("tap_name btnStart\n\n# fine so far\nwait nan\n").rfind("script:4: ", 0), 0u);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DriverTest, AnErrorQuotesAtMostTheFirst200CharactersOfItsLine) {
  const std::string longWord(5000, 'x');
  // The \x01 at the end of the third line lies beyond the first 200 characters, so it is not part
  // of the quotation.
  for (const std::string& line : {"wait " + longWord, "jump" + longWord, "tap_name " + longWord + "\x01"}) {
    const std::string e = ErrorOf(line + "\n");
    ASSERT_FALSE(e.empty()) << line.substr(0, 20);
    // Room for the 200 quoted characters and the wording, but not for a message that also repeats
    // the 5000-letter word elsewhere.
    EXPECT_LT(e.size(), 400u) << e;
    const std::string quoted = "(in \"" + line.substr(0, 200) + "...\")";
    EXPECT_NE(e.find(quoted), std::string::npos) << e;
  }
  // Control characters of the line are shown escaped, not raw.
  const std::string e = ErrorOf("jump \x1b[2J\r\n");
  EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
  // The doubled backslashes stand for single ones: the message has to spell out \x1b and \r as
  // visible characters.
  EXPECT_NE(e.find("\\x1b[2J\\r"), std::string::npos) << e;
  // A multi-byte character is never cut in half.
  std::string han;
  for (int i = 0; i < 300; ++i) han += "试";
  const std::string h = ErrorOf("jump " + han + "\n");
  // "jump " takes 5 of the 200 characters and leaves 195 of these, at 3 bytes each in UTF-8. The
  // limit therefore counts characters; counted in bytes it would stop after 65 of them.
  EXPECT_NE(h.find("jump " + han.substr(0, 195 * 3) + "...\")"), std::string::npos);
}

TEST_F(DriverTest, TheParserReadsABufferWithoutRunningIt) {
  using K = app::DriverStep::Kind;
  // Six lines make five steps: the comment line gives none. The \r before the first newline must
  // not spoil the number 3.
  auto steps = app::Driver::ParseScript("frames 3\r\n  # note\ntap 1.5 -2\ndrag 0 0 10 20 0.5\nswipe up\ndump a.json",
                                        "buf");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, K::Frames);
  EXPECT_EQ(steps[0].frames, 3);
  EXPECT_EQ(steps[1].kind, K::Tap);
  EXPECT_EQ(steps[1].line, 3);
  EXPECT_FLOAT_EQ(steps[1].a.x, 1.5f);
  EXPECT_FLOAT_EQ(steps[1].a.y, -2.f);
  EXPECT_EQ(steps[2].kind, K::Drag);
  // Of the drag's four coordinates the last two are the end point, kept in b.
  EXPECT_FLOAT_EQ(steps[2].b.y, 20.f);
  EXPECT_FLOAT_EQ(steps[2].seconds, 0.5f);
  EXPECT_EQ(steps[3].kind, K::Swipe);
  EXPECT_EQ(steps[4].argument, "a.json");  // the last line needs no newline
  EXPECT_EQ(clicks, 0);
  try {
    // Arguments are split at spaces, so a file name with a space counts as two. The second
    // parameter replaces "script" at the head of the message.
    app::Driver::ParseScript("frames 1\ndump a b.json\n", "buf");
    ADD_FAILURE();
  } catch (const app::DriverError& e) {
    EXPECT_STREQ(e.what(), "buf:2: dump takes 1 argument(s) (in \"dump a b.json\")");
  }
  EXPECT_TRUE(app::Driver::ParseScript("", "buf").empty());
}

TEST_F(DriverTest, AWriteThatFailsNamesItsLine) {
  // Gives the log step something to write; with no bytes to write, /dev/full would have nothing to
  // refuse.
  engine::Log::Info("a line for the log step");
  for (const char* step : {"dump", "screenshot", "prefs", "sdk", "log"}) {
    // On Linux /dev/full opens normally and answers writes with ENOSPC, so the message must carry
    // the system's text for that error.
    const std::string e = ErrorOf(std::string("frames 1\n") + step + " /dev/full\n");
    EXPECT_EQ(e.rfind(std::string("script:2: cannot write /dev/full: ") + std::strerror(ENOSPC), 0), 0u) << step << ": " << e;
  }
  // Into a folder that cannot be made.
  std::ofstream(Path("plain")) << "x";
  // "plain" is an ordinary file, so no folder can be made beneath it.
  EXPECT_EQ(ErrorOf("dump " + Path("plain") + "/sub/tree.json\n").rfind("script:1: cannot create the folder of ", 0), 0u);
}

TEST_F(DriverTest, AFailedWriteLeavesTheOldFileWhole) {
  // A screenshot, the largest file a script writes, is handled alike.
  struct Case {
    const char* step;
    bool (*whole)(const std::string& bytes);
  };
  // A dump counts as whole when it parses as a JSON array; a screenshot is judged only by its size
  // and the eight-byte PNG signature.
  const Case cases[] = {
      {"dump", [](const std::string& b) { return nlohmann::json::parse(b).is_array(); }},
      {"screenshot", [](const std::string& b) { return b.size() > 1000 && b.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // limit is set.
    std::ofstream(Path("out.file")) << "old";
    // A file-size limit stands in for a full disk: the write fails part way.
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write returns an error that the driver can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    // Only the soft limit drops, to 64 bytes; the hard limit stays, so the process can raise the
    // soft one again afterwards.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string e = ErrorOf(std::string(c.step) + " " + Path("out.file") + "\n");
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(e.rfind("script:1: cannot write ", 0), 0u) << e;
    EXPECT_EQ(Slurp(Path("out.file")), "old");
    // A failed step must not leave its unfinished file beside the target either.
    EXPECT_FALSE(std::filesystem::exists(Path("out.file.partial")));
    // Without the limit the same step replaces it.
    driver.RunText(std::string(c.step) + " " + Path("out.file") + "\n");
    EXPECT_TRUE(c.whole(Slurp(Path("out.file"))));
  }
}

TEST_F(DriverTest, AScriptThatIsNotAPlainFileIsRefused) {
  // Opening a FIFO for reading normally waits for a writer, so the driver has to refuse it by its
  // type or this test would hang. /dev/zero below has no end and would be read forever.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(Path("folder"));
  struct Case {
    std::string path, why;
  } cases[] = {{Path("folder"), "it is a folder"},
               {Path("fifo"), "not a regular file"},
               {"/dev/zero", "not a regular file"},
               {Path("missing.txt"), "no such file"}};
  for (auto& c : cases) {
    try {
      driver.RunFile(c.path);
      ADD_FAILURE() << c.path;
    } catch (const app::DriverError& e) {
      // The whole message is compared; it has no line number because the script was never read.
      EXPECT_EQ(std::string(e.what()), "cannot read script " + c.path + ": " + c.why);
    }
  }
  // The only line has no newline at its end, and its step must still run.
  std::ofstream(Path("ok.txt")) << "tap_name btnStart";
  driver.RunFile(Path("ok.txt"));
  EXPECT_EQ(clicks, 1);
  // A script longer than one read is read whole: its last step, past 200 KB of comments, runs.
  {
    std::ofstream long_script(Path("long.txt"));
    // Each line is 2 + 48 + 1 = 51 bytes, so 4000 of them make 204,000. The block closes the
    // stream, and so completes the file, before the driver reads it.
    for (int i = 0; i < 4000; ++i) long_script << "# " << std::string(48, 'c') << "\n";
    long_script << "tap_name btnStart\n";
  }
  driver.RunFile(Path("long.txt"));
  EXPECT_EQ(clicks, 2);
  // One byte over 16 MB is refused, and nothing of it runs.
  {
    std::ofstream big(Path("big.txt"));
    // The tap line is 18 bytes long, so the file has 18 + 16,777,217 - 18 = 16,777,217 bytes, one
    // more than 16 * 1024 * 1024.
    big << "tap_name btnStart\n" << std::string(16 * 1024 * 1024 + 1 - 18, '#');
  }
  try {
    driver.RunFile(Path("big.txt"));
    ADD_FAILURE() << "a script over 16 MB ran";
  } catch (const app::DriverError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read script " + Path("big.txt") + ": larger than 16 MB");
  }
  // Still the two clicks from before, so the valid first line of the oversized script did not run.
  EXPECT_EQ(clicks, 2);
}

TEST_F(DriverTest, DumpGivesIdsParentsIndexedPathsTurnAndScale) {
  auto tree = driver.Dump();
  std::map<int, nlohmann::json> byId;
  std::set<std::string> paths;
  for (auto& o : tree) {
    // emplace reports false for a key that is already there, so this checks that no id occurs
    // twice; the next line does the same for the indexed paths.
    EXPECT_TRUE(byId.emplace(o["id"].get<int>(), o).second) << o["id"];
    EXPECT_TRUE(paths.insert(o["uniquePath"].get<std::string>()).second) << o["uniquePath"];
  }
  for (auto& [id, o] : byId) {
    const int parent = o["parent"];
    // Parent 0 marks an object without a parent, so there is nothing to look up.
    if (parent == 0) continue;
    // Has to stop the test here: byId[parent] below would otherwise insert a null entry for the
    // missing id.
    ASSERT_TRUE(byId.count(parent)) << o["path"];
    // A child's paths are its parent's and one more segment.
    for (const char* key : {"path", "uniquePath"})
      EXPECT_EQ(o[key].get<std::string>().rfind(byId[parent][key].get<std::string>() + "/", 0), 0u) << key;
  }
  // Only siblings that share a name get an index, so btnStart appears without one.
  for (const char* p : {"Canvas/Card[0]", "Canvas/Card[1]", "Canvas/Card[2]", "Canvas/btnStart"}) EXPECT_TRUE(paths.count(p)) << p;
  EXPECT_FALSE(paths.count("Canvas/Card"));
  int plainCards = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto& o : tree) plainCards += o["path"] == "Canvas/Card";
  EXPECT_EQ(plainCards, 3);  // the plain path stays the names alone
  for (auto& o : tree)
    if (o["path"] == "Canvas/Turned") {
      EXPECT_FLOAT_EQ(o["turn"].get<float>(), 30.f);
      EXPECT_EQ(o["scale"], nlohmann::json::array({2.0, 0.5}));
    }
}

TEST_F(DriverTest, TapNameTakesSiblingIndexes) {
  // Card[1] is tapped once, Card[2] twice and the plain name once, in that order.
  driver.RunText("tap_name Canvas/Card[1]\ntap_name Canvas/Card[2]\ntap_name Canvas/Card[2]\ntap_name Canvas/Card\n");
  EXPECT_EQ(cardClicks[0], 1);  // a plain name is the first of its siblings
  EXPECT_EQ(cardClicks[1], 1);
  EXPECT_EQ(cardClicks[2], 2);
  // Indexes start at 0, so three cards end at [2] and [3] names nothing.
  EXPECT_EQ(ErrorOf("tap_name Canvas/Card[3]\n"), "script:1: no active, visible object named Canvas/Card[3] (in \"tap_name Canvas/Card[3]\")");
  // A plain name passes over a hidden sibling of that name.
  EXPECT_EQ(ErrorOf("tap_name Canvas/btnHidden\n").rfind("script:1: no active", 0), 0u);
}
