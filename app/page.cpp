#ifdef __EMSCRIPTEN__
#include "app/page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game_app.h"
#include "engine/startup_phases.h"

namespace app {
namespace {

struct Page {
  std::unique_ptr<GameApp> game;
  std::unique_ptr<Driver> driver;
  std::string script, scriptName;
  std::vector<DriverStep> steps;
  size_t next = 0;
  double lastMs = 0;
  bool firstFrameTold = false;
};

// Lives as long as the page: the browser calls back into it after main has returned.
Page& P() {
  static Page page;
  return page;
}

void Tell(const char* event, const std::string& text) {
  std::printf("mindloft: %s %s\n", event, text.c_str());
  EM_ASM({ if (Module.onMindloft) Module.onMindloft(UTF8ToString($0), UTF8ToString($1)); }, event, text.c_str());
}

void Frame() {
  Page& p = P();
  const double now = emscripten_get_now();
  try {
    if (p.driver && p.next < p.steps.size()) {
      // One step a browser frame: the page stays live, and every frame the step drew is shown.
      p.driver->RunIn(p.script, p.scriptName, p.steps[p.next++]);
      if (p.next == p.steps.size()) {
        p.driver.reset();
        Tell("script-done", p.scriptName);
      }
    } else {
      bool quit = false;
      p.game->PumpWindowEvents(quit);
      const float dt = static_cast<float>(std::min((now - p.lastMs) / 1000.0, 0.1));
      p.game->world().Step(dt);  // a long stall must not jump animations past their end
    }
  } catch (const std::exception& e) {
    p.driver.reset();
    emscripten_cancel_main_loop();
    Tell("error", e.what());
    return;
  }
  p.lastMs = now;
  if (!p.firstFrameTold) {
    p.firstFrameTold = true;
    engine::StartupPhases::Mark("first frame");
    Tell("first-frame", std::to_string(now));
  }
}

}  // namespace

int RunInPage(const Options& options) {
  Page& p = P();
  try {
    p.game = std::make_unique<GameApp>(options);
    if (!options.script.empty()) {
      p.script = Driver::ReadScript(options.script);
      p.scriptName = options.script;
      p.steps = Driver::ParseScript(p.script, p.scriptName);
      p.driver = std::make_unique<Driver>(p.game->world(), p.game->ui(), p.game->renderer());  // captures the log
    }
    engine::StartupPhases::Mark("engine built");
    p.game->Boot();
    engine::StartupPhases::Mark("lobby built");
  } catch (const std::exception& e) {
    Tell("error", e.what());
    return 1;
  }
  p.lastMs = emscripten_get_now();
  // The browser calls Frame once per display frame; main returns, the game lives on.
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}

}  // namespace app
#endif  // __EMSCRIPTEN__
