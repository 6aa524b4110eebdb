// Whole-process figures: start-up to the first lobby frame, peak memory, and frames per second of
// the headless lobby and of a busy ball-sort level, each beside the minimal SDL2 program's figure.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/font_files.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/ui/ui_system.h"
#include "core/Events.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/store.h"
#include "games/ball_sort/UIMgr.h"
#include "tools/autoplay/autoplay.h"

namespace {
struct ProcessRun {
  double seconds;
  long peakKb;
};

// Runs a command to its end; wall time and the child's peak resident memory.
ProcessRun Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int devnull = open("/dev/null", 1);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "warning: %s exited %d\n", args[0].c_str(), status);
  return {s, ru.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Frames per second of `frames` rendered headless frames.
double Fps(app::GameApp& game, int frames) {
  game.ui().SetRenderer(game.renderer());
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) game.world().Step(1.f / 60);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  game.ui().SetRenderer(nullptr);
  return frames / s;
}
}  // namespace

int main(int argc, char** argv) {
  std::string dir = std::filesystem::path(argv[0]).parent_path().string();
  std::string game = dir + "/../app/mindloft";
  std::string minimal = dir + "/sdl_minimal";
  auto tmp = std::filesystem::temp_directory_path() / ("mindloft-figures-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  std::string script = (tmp / "one_frame.txt").string();
  FILE* f = std::fopen(script.c_str(), "w");
  std::fputs("frames 1\n", f);
  std::fclose(f);
  auto fonts = engine::gfx::FontCandidates(engine::gfx::FontRole::Cjk);
  std::string font = fonts.empty() ? "" : fonts.front();
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;

  std::vector<double> ours, theirs;
  long ourKb = 0, theirKb = 0;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove_all(tmp / "data");
    auto a = Spawn({game, "--headless", "--data-dir", (tmp / "data").string(), "--script", script});
    auto b = Spawn({minimal, font}, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ours.push_back(a.seconds);
    theirs.push_back(b.seconds);
    ourKb = std::max(ourKb, a.peakKb);
    theirKb = std::max(theirKb, b.peakKb);
  }

  engine::Log::SetEcho(false);
  app::Options opt;
  opt.headless = true;
  opt.dataDir = (tmp / "fps").string();
  double lobbyFps = 0, levelFps = 0;
  {
    app::GameApp g(opt);
    g.Boot();
    g.world().Frames(10);
    lobbyFps = Fps(g, 120);
  }
  {
    // The busiest board: level 14 with ten tubes; balls in flight the whole time.
    app::GameApp g(opt);
    engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
    g.Boot();
    g.world().Step(1.f / 60);
    Core::SceneMgr::Ins->LoadSceneAsync("ShiGuan", [] {
      Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Core::Payload::Of(std::string("ShiGuan"), 14, 15));
    });
    g.world().Frames(10);
    levelFps = Fps(g, 120);
  }
  std::filesystem::remove_all(tmp);

  std::printf("| figure | Mindloft | minimal SDL2+ttf | ratio |\n|---|---|---|---|\n");
  std::printf("| start-up to first frame, headless (median of %d) | %.0f ms | %.0f ms | %.1f |\n", runs,
              Median(ours) * 1000, Median(theirs) * 1000, Median(ours) / Median(theirs));
  std::printf("| peak resident memory | %.1f MB | %.1f MB | %.1f |\n", ourKb / 1024.0, theirKb / 1024.0,
              static_cast<double>(ourKb) / theirKb);
  std::printf("| headless lobby, rendered frames per second | %.0f | | |\n", lobbyFps);
  std::printf("| headless ball-sort level 14, rendered frames per second | %.0f | | |\n", levelFps);
  return 0;
}
