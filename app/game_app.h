// The game process: data folder, store, SDK stand-in, world, window or headless surface, sound, and
// the frame loop on the real clock (or the automation driver's fixed clock).
#pragma once
#include <memory>
#include <string>

#include "app/log_file.h"
#include "app/options.h"
#include "engine/gfx/renderer.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "engine/world2d/physics2d.h"
#include "engine/world2d/world_renderer.h"

namespace app {

class GameApp {
 public:
  explicit GameApp(const Options& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Loads the start scene; the lobby always starts the game so that its services exist.
  void Boot();
  // The window's loop until it is closed, or headless frames on the real clock until a signal.
  int Run();

  engine::World& world() { return *world_; }
  engine::UISystem& ui() { return *ui_; }
  engine::gfx::Renderer* renderer() { return renderer_.get(); }
  const Options& options() const { return options_; }

  // One pass over the window's events: pointer, wheel, keys (Esc, F11, Alt+Enter), focus.
  void PumpWindowEvents(bool& quit);
  // Where the window is kept between runs, and keeping it there.
  static std::string WindowPlaceFile();
  void SaveWindowPlace();

 private:

  Options options_;
  std::unique_ptr<LogFile> logFile_;
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::SoundSystem> sound_;
  std::unique_ptr<engine::UISystem> ui_;
  std::unique_ptr<engine::WorldRenderer> world2d_;
  std::unique_ptr<engine::Physics2D> physics_;
  std::unique_ptr<engine::gfx::Renderer> renderer_;
  int presentHook_ = 0;
};

}  // namespace app
