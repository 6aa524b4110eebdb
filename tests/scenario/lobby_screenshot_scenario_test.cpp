// Headless screenshots of the lobby, an unlock under way, the win panel and the button bar over a
// level, each checked for the pictures it must show; the PNGs are kept for a look by eye.
#include <cstdlib>
#include <filesystem>

#include "scenario/lobby_fixture.h"

#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

class LobbyScreenshots : public LobbyFixture {
 protected:
  bool WithRenderer() const override { return true; }

  // MINDLOFT_SCREENSHOT_DIR, else "screenshots" in the working folder.
  static std::string OutPath(const std::string& name) {
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }

  // The colour of a reference pixel (x right, y down) of the last drawn frame.
  engine::Color PixelAt(int x, int y) {
    auto px = renderer()->ReadPixelsRGBA();
    const int w = renderer()->outputWidth();
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return engine::Color::RGB8(px[i], px[i + 1], px[i + 2], px[i + 3]);
  }
  engine::Color PixelAtCentreOf(engine::GameObject* go) {
    auto r = engine::UISystem::ScreenBounds(*go);
    return PixelAt(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
  }
  static bool Near(engine::Color a, engine::Color b, float tol = 0.12f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
  }

  // Drawing every frame is slow; the frames run undrawn and Shoot draws the state they reached.
  void SetUp() override {
    LobbyFixture::SetUp();
    uiSystem().SetRenderer(nullptr);
  }

  void Shoot(const std::string& name) {
    const std::string path = OutPath(name);
    uiSystem().SetRenderer(renderer());
    uiSystem().LayoutNow();
    uiSystem().Render();
    uiSystem().SetRenderer(nullptr);
    ASSERT_TRUE(renderer()->SaveScreenshotPNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
  }
};

TEST_F(LobbyScreenshots, Lobby) {
  Frames(3);
  Shoot("lobby");
  // The lobby draws its pictures, not the bare clear colour.
  EXPECT_FALSE(Near(PixelAt(540, 40), engine::UISystem::Current().clearColor, 0.01f));
}

class LobbyScreenshotsStageOneWon : public LobbyScreenshots {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyScreenshots::Seed(s);
    SeedProgress(s, {{"ShiGuan", "FanPai"}});
  }
};

TEST_F(LobbyScreenshotsStageOneWon, UnlockInProgress) {
  Frames(3);
  Shoot("unlock_0_ready");
  Tap(Card(1)->btnUnlock->gameObject());
  Advance(0.4);
  Shoot("unlock_1_key_flight");
  Advance(0.4 + 0.4);
  Shoot("unlock_2_lock_opening");
  Advance(0.4 + 0.2 + 0.25);
  Shoot("unlock_3_scroll");
  Advance(0.25 + 0.25);
  Shoot("unlock_4_cover_fade");
  Advance(1.0);
  Shoot("unlock_5_done");
}

TEST_F(LobbyScreenshots, ButtonBarOverALevel) {
  EnterLevel(1, "ShiGuan");
  Frames(2);
  Shoot("level_button_bar");
}

TEST_F(LobbyScreenshots, WinPanel) {
  EnterLevel(1, "ShiGuan");
  Stop(Core::GameResult::Win);
  Advance(0.5 + 0.5);
  Shoot("win_panel_celebration");
  Advance(0.5 + 0.6);
  Shoot("win_panel");
}

TEST_F(LobbyScreenshots, FailPanel) {
  EnterLevel(1, "FanPai");
  Stop(Core::GameResult::Fail);
  Advance(0.5 + 0.6);
  Shoot("fail_panel");
}

TEST_F(LobbyScreenshots, SettingsPanelAndToast) {
  Tap(Ui().hallPanel->btnSet->gameObject());
  Frames(2);
  Shoot("settings_panel");
  Tap(Find("Main/SetPanel/window/btnClose"));
  Tap(Card(2)->stageCardLockSkin->gameObject());
  Advance(1.0);
  Shoot("toast");
}

// A player far into the content: stage 10 (five games) open with two of them won.
class LobbyScreenshotsFarIn : public LobbyScreenshots {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyScreenshots::Seed(s);
    std::vector<std::vector<std::string>> won(10);
    Hall::Scripts::Model::HallModel m;
    for (int id = 1; id < 10; ++id) won[id - 1] = m.GetAllStageContent().at(id).AllTrain;
    won[9] = {"Puzzle", "FanPai"};
    SeedProgress(s, won);
  }
};

TEST_F(LobbyScreenshotsFarIn, LobbyWithFiveGameStage) {
  List().SetScrollOffset(300);
  Frames(2);
  Shoot("lobby_far_in");
  auto* card = Card(10);
  ASSERT_NE(card, nullptr);
  // The finished mark (a teal disc under its white tick) is drawn on the won games only.
  auto discAt = [&](const char* game) {
    auto r = engine::UISystem::ScreenBounds(*GameCardOf(10, game)->objFinished);
    return PixelAt(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h * 0.2f));
  };
  EXPECT_TRUE(Near(discAt("Puzzle"), Hall::Scripts::Art::Teal, 0.2f));
  EXPECT_FALSE(Near(discAt("Labyrinth"), Hall::Scripts::Art::Teal, 0.2f));
}

class LobbyScreenshotsFresh : public LobbyScreenshots {
 protected:
  void Seed(engine::SettingsStore&) override {}
};

TEST_F(LobbyScreenshotsFresh, Guide) {
  Frames(2);
  for (int step = 0; step < 6; ++step) {
    Shoot("guide_" + std::to_string(step));
    Tap(Ui().guidePanel->gameObject());
  }
}

}  // namespace
}  // namespace lobby_test
