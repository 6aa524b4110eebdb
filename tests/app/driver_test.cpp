// The automation driver on a small test scene: steps, taps by name, dumps and errors naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/driver.h"
#include "engine/gfx/renderer.h"
#include "engine/store.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {
class DriverTest : public ::testing::Test {
 protected:
  DriverTest() : ui(world), renderer(engine::gfx::Renderer::CreateHeadless(1080, 1920)), driver(world, ui, renderer.get()) {
    dir = std::filesystem::temp_directory_path() / ("mindloft-driver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    world.RegisterScene("Test", [this] {
      auto* canvas = engine::GameObject::Create("Canvas");
      canvas->AddComponent<engine::Canvas>();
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
    });
    world.LoadSceneNow("Test");
  }
  ~DriverTest() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) { return (dir / name).string(); }

  engine::World world;
  engine::UISystem ui;
  std::unique_ptr<engine::gfx::Renderer> renderer;
  engine::ScopedMemoryStore store;
  app::Driver driver;
  std::filesystem::path dir;
  int clicks = 0;
};
}  // namespace

TEST_F(DriverTest, TapsByNameAndByPointAndDumpsTheTree) {
  driver.RunText("frames 2\ntap_name btnStart\ntap 540 1360  # the same button by its centre\nwait 0.5\ndump " +
                 Path("tree.json") + "\n");
  EXPECT_EQ(clicks, 2);
  std::ifstream in(Path("tree.json"));
  auto tree = nlohmann::json::parse(in);
  nlohmann::json btn;
  for (auto& o : tree)
    if (o["path"] == "Canvas/btnStart") btn = o;
  ASSERT_FALSE(btn.is_null());
  EXPECT_EQ(btn["rect"], nlohmann::json::array({390.0, 1300.0, 300.0, 120.0}));
  EXPECT_TRUE(btn["visible"].get<bool>());
  EXPECT_EQ(btn["interactable"], true);
  EXPECT_NE(std::find(btn["components"].begin(), btn["components"].end(), "Button"), btn["components"].end());
  bool labelFound = false;
  for (auto& o : tree)
    if (o["path"] == "Canvas/btnStart/Label") labelFound = o["text"] == "开始";
  EXPECT_TRUE(labelFound);
  // A turned element says its turn (0..360, counter-clockwise); an upright one says none.
  for (auto& o : tree) {
    if (o["path"] == "Canvas/imgTurned") EXPECT_EQ(o["turn"], 315.0);
    if (o["path"] == "Canvas/btnStart") EXPECT_FALSE(o.contains("turn"));
  }
  // One turning over about its upright axis says how far (a card mid-turn); a flat one says nothing.
  for (auto& o : tree) {
    if (o["path"] == "Canvas/imgFlipping") EXPECT_EQ(o["flip"], 60.0);
    if (o["path"] == "Canvas/btnStart") EXPECT_FALSE(o.contains("flip"));
  }
}

TEST_F(DriverTest, ScreenshotAndPrefsFiles) {
  engine::SettingsStore::Current().SetInt("PropNum", 3);
  driver.RunText("screenshot " + Path("a.png") + "\nprefs " + Path("prefs.json") + "\n");
  EXPECT_GT(std::filesystem::file_size(Path("a.png")), 1000u);
  std::ifstream in(Path("prefs.json"));
  EXPECT_EQ(nlohmann::json::parse(in)["PropNum"], 3);
}

TEST_F(DriverTest, AStepThatCannotRunNamesItsLine) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"frames 1\ntap_name btnHidden\n", "script:2: no active, visible object named btnHidden"},
      {"tap 10\n", "script:1: tap takes 2 argument(s)"},
      {"jump 1 2\n", "script:1: unknown step jump"},
      {"wait soon\n", "script:1: bad seconds: soon"},
      {"swipe sideways\n", "script:1: swipe takes left, right, up or down"},
  };
  for (auto& c : cases) {
    try {
      driver.RunText(c.script);
      ADD_FAILURE() << c.script;
    } catch (const app::DriverError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(clicks, 0);
}
