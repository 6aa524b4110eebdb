// The desktop window's keys, wheel and focus, sent as real window events (SDL's dummy video driver
// gives a window without a display) through the game's own event pass.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "app/window_place.h"
#include "engine/audio/audio_device.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/world.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/QuitPanel.h"
#include "lobby/Panel/SetPanel.h"

namespace {

// Boots the whole game for each test, with its own data folder and a 450 by 800 window. The
// helpers push an SDL event, let the game take it from the queue and then step the world, so a
// test can check the outcome straight after the call.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the game is built, since SDL picks its video driver when the window is
    // set up.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    dir = std::filesystem::temp_directory_path() / ("mindloft-keys-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
      // The lobby guide has been seen, so the lobby takes keys at once.
      engine::SettingsStore seed((dir / "prefs.db").string());
      // The store is closed at the end of this scope, before the game starts on the same folder.
      seed.SetInt("NoobGuide_Hall", 0);
    }
    app::Options o;
    o.dataDir = dir.string();
    o.windowWidth = 450;
    o.windowHeight = 800;
    game = std::make_unique<app::GameApp>(o);
    game->Boot();
    // Half a second of game time for the lobby to open before the first key arrives.
    Frames(30);
    ASSERT_NE(game->renderer(), nullptr);
    ASSERT_FALSE(game->renderer()->headless()) << "the dummy video driver gives a window";
  }
  void TearDown() override {
    // The game goes first, while its data folder still exists.
    game.reset();
    std::filesystem::remove_all(dir);
    unsetenv("SDL_VIDEODRIVER");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->world().Step(1.f / 60);
  }
  // Sends only the press, with the modifiers carried in the event itself, so Alt+Enter needs no
  // separate Alt key.
  void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    Pump();
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
    Pump();
  }
  // Runs the game's own event pass and then 30 frames, half a second, so that a panel has time to
  // finish opening or closing. The quit flag is dropped here; the tests ask the quit panel
  // instead.
  void Pump() {
    bool quit = false;
    game->PumpWindowEvents(quit);
    Frames(30);
  }
  static Hall::Scripts::Mgr::UIMgr& Ui() { return *Hall::Scripts::Mgr::UIMgr::Ins; }
  // A null panel counts as closed, and so does one whose parent is hidden.
  static bool Open(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  std::filesystem::path dir;
  std::unique_ptr<app::GameApp> game;
};

TEST_F(WindowKeys, EscInTheLobbyAsksBeforeQuittingAndEscAgainStays) {
  auto* ask = Hall::Scripts::QuitPanel::Ins;
  ASSERT_NE(ask, nullptr);
  EXPECT_FALSE(Open(ask));
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Open(ask));
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Open(ask));
  EXPECT_FALSE(ask->quitRequested());
  // Opens the question a third time, since the second Esc closed it, so that the button is pressed
  // on an open panel.
  Key(SDLK_ESCAPE);
  ask->btnQuit->Press();
  EXPECT_TRUE(ask->quitRequested());
}

TEST_F(WindowKeys, EscClosesTheSettingsPanelFirst) {
  Ui().setPanel->OnOpen();
  Frames(2);
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Open(&*Ui().setPanel));
  // One Esc does one thing: having closed the settings, it must not go on to raise the quit
  // question.
  EXPECT_FALSE(Open(Hall::Scripts::QuitPanel::Ins));
}

TEST_F(WindowKeys, F11AndAltEnterToggleFullscreen) {
  auto* r = game->renderer();
  ASSERT_FALSE(r->fullscreen());
  Key(SDLK_F11);
  EXPECT_TRUE(r->fullscreen());
  // The same toggle by its other shortcut, which leaves the window as it was at the start.
  Key(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(r->fullscreen());
  Key(SDLK_RETURN);  // Enter alone is no toggle
  EXPECT_FALSE(r->fullscreen());
}

TEST_F(WindowKeys, LosingFocusHoldsTheSoundAndRegainingItLetsItGo) {
  // Required before the checks below, which use the device directly.
  ASSERT_TRUE(engine::SoundSystem::HasDevice());
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(engine::SoundSystem::Device().suspended());
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(engine::SoundSystem::Device().suspended());
}

TEST_F(WindowKeys, TheWindowsPlaceIsKeptForTheNextRun) {
  game->SaveWindowPlace();
  // Reads back through the same file the game writes. The size must be the one asked for in SetUp;
  // the position is not compared.
  auto place = app::LoadWindowPlace(app::GameApp::WindowPlaceFile());
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->w, 450);
  EXPECT_EQ(place->h, 800);
}

TEST(WindowPlaceFile, RefusesWhatIsNotASensibleWindow) {
  const auto path = std::filesystem::temp_directory_path() / ("mindloft-place-" + std::to_string(::getpid()));
  // In order: an empty file, an array instead of an object, a width too small, a missing height,
  // an x far off any screen, and a number given as text.
  const char* bad[] = {"", "[]", "{\"x\":0,\"y\":0,\"w\":10,\"h\":800}", "{\"x\":0,\"y\":0,\"w\":450}",
                       "{\"x\":1e9,\"y\":0,\"w\":450,\"h\":800}", "{\"x\":\"0\",\"y\":0,\"w\":450,\"h\":800}"};
  for (const char* text : bad) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded, and each opening replaces what the last row wrote.
    std::ofstream(path) << text;
    EXPECT_FALSE(app::LoadWindowPlace(path.string()).has_value()) << text;
  }
  std::ofstream(path) << "{\"x\":-20,\"y\":40,\"w\":450,\"h\":800}";
  auto ok = app::LoadWindowPlace(path.string());
  ASSERT_TRUE(ok.has_value());
  // A slightly negative x is kept, as a window may hang over the left edge or stand on a screen to
  // the left.
  EXPECT_EQ(ok->x, -20);
  std::filesystem::remove(path);
}

}  // namespace
