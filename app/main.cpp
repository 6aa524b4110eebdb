// Entry point: reads the command line, boots the game, runs the window or the automation script.
#include <cstdio>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/driver.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/page.h"
#include "engine/audio/audio_backend.h"
#include "engine/startup_phases.h"

int main(int argc, char** argv) {
  engine::StartupPhases::Mark("main");
#ifdef __GLIBC__
  // The helper threads (pictures decoded side by side, large draws and screenshots in bands) live for
  // one task each: one heap for all reuses what they free, where a heap per thread would keep it.
  mallopt(M_ARENA_MAX, 1);
#endif
  app::ParseResult parsed = app::ParseOptions(argc, argv);
  if (parsed.showHelp) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.showVersion) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  if (!parsed.ok()) {
    std::fprintf(stderr, "mindloft: %s\n\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
#ifdef __EMSCRIPTEN__
  return app::RunInPage(parsed.options);
#endif
  try {
    app::GameApp game(parsed.options);
    if (!parsed.options.script.empty()) {
      app::Driver driver(game.world(), game.ui(), game.renderer());  // captures the log from boot on
      engine::StartupPhases::Mark("engine built");
      game.Boot();
      engine::StartupPhases::Mark("lobby built");
      driver.RunFile(parsed.options.script);
      engine::audio::LeaveDeviceToExit();
      return 0;
    }
    engine::StartupPhases::Mark("engine built");
    game.Boot();
    engine::StartupPhases::Mark("lobby built");
    const int rc = game.Run();
    engine::audio::LeaveDeviceToExit();  // everything worth keeping is written by now
    return rc;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mindloft: %s\n", e.what());
    return 1;
  }
}
