// In-process and start-up figures that a whole-process timer cannot give: the start-up phases of the
// headless game (medians over runs), the busiest main-thread frames of a scene switch and of a result
// panel opened for the first time, and the rendered frame rate of a ball-sort level.
//   process_figures phases N   start-up phases, each run a fresh data folder
//   process_figures frames     frame figures, in this process
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "core/Events.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/WinPanel.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Runs the game once with the phase log on; the phases in milliseconds since the exec.
std::vector<std::pair<std::string, double>> OneRun(const std::string& game, const fs::path& tmp) {
  fs::remove_all(tmp / "data");
  const std::string phases = (tmp / "phases.txt").string();
  fs::remove(phases);
  const std::string script = (tmp / "shot.txt").string();
  std::ofstream(script) << "frames 1\nscreenshot " << (tmp / "shot.png").string() << "\n";
  const std::string data = (tmp / "data").string();
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv("MINDLOFT_PHASES", phases.c_str(), 1);
    setenv("MINDLOFT_LAUNCH_NS", std::to_string(MonotonicNs()).c_str(), 1);
    execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double exitMs = 0;  // filled below from the clock of this process
  (void)exitMs;
  std::vector<std::pair<std::string, double>> out;
  std::ifstream in(phases);
  std::string line;
  while (std::getline(in, line)) {
    const size_t sp = line.rfind(' ');
    if (sp == std::string::npos) continue;
    out.emplace_back(line.substr(0, sp), std::stod(line.substr(sp + 1)));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "warning: the game exited %d\n", status);
  return out;
}

int Phases(const std::string& game, int runs) {
  const fs::path tmp = fs::temp_directory_path() / ("mindloft-phases-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> at;
  std::vector<double> total;
  for (int i = 0; i < runs; ++i) {
    const long long start = MonotonicNs();
    auto run = OneRun(game, tmp);
    total.push_back((MonotonicNs() - start) / 1e6);
    for (auto& [name, ms] : run) {
      if (!at.count(name)) order.push_back(name);
      at[name].push_back(ms);
    }
  }
  fs::remove_all(tmp);
  std::printf("| start-up phase, headless, fresh data folder (median of %d) | reached at | took |\n|---|---|---|\n", runs);
  double prev = 0;
  const std::map<std::string, std::string> label = {{"main", "before main (loading and linking)"},
                                                    {"engine built", "engine built (store, sound, renderer, fonts)"},
                                                    {"lobby built", "lobby built"},
                                                    {"first frame", "first frame"},
                                                    {"first render", "first render"},
                                                    {"screenshot", "screenshot written"}};
  for (const auto& name : order) {
    const double m = Median(at[name]);
    std::printf("| %s | %.1f ms | %.1f ms |\n", label.count(name) ? label.at(name).c_str() : name.c_str(), m, m - prev);
    prev = m;
  }
  const double t = Median(total);
  std::printf("| exit (whole process) | %.1f ms | %.1f ms |\n", t, t - prev);
  return 0;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// How frames are drawn: as the game's window draws them (unchanged frames skipped, changed ones mended
// where they changed or drawn over the kept frame under a panel; one frame every 1/60 s, so that the
// pictures decoded ahead on other threads get the time they get in play), or every frame drawn whole,
// back to back.
bool asWindow = true;

// The slowest of `frames` real-time frames drawn to `r`.
double BusiestFrame(app::GameApp& g, engine::gfx::Renderer& r, int frames) {
  g.ui().SetRenderer(&r);
  g.ui().SetSkipUnchangedFrames(asWindow);
  double worst = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    if (asWindow) std::this_thread::sleep_until(start + i * std::chrono::microseconds(16667));
    auto a = std::chrono::steady_clock::now();
    g.world().Step(1.f / 60);
    worst = std::max(worst, Ms(std::chrono::steady_clock::now() - a));
  }
  g.ui().SetRenderer(nullptr);
  return worst;
}

void EnterBallSort(int level) {
  if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) ui->CloseAllPanel();  // as a card tap does
  Core::SceneMgr::Ins->LoadSceneAsync("ShiGuan", [level] {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Core::Payload::Of(std::string("ShiGuan"), level, 1));
  });
}

struct Busiest {
  double switchMs = 0, againMs = 0, winMs = 0, failMs = 0;
};

Busiest SwitchesAndPanels(const fs::path& tmp, app::Options opt) {
  Busiest b;
  opt.dataDir = (tmp / (asWindow ? "window" : "whole")).string();
  app::GameApp g(opt);
  engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
  engine::SettingsStore::Current().SetInt("NoobGuide_ShiGuan", 0);
  g.Boot();
  // The default window's size: what a frame of the windowed game draws.
  auto window = engine::gfx::Renderer::CreateHeadless(540, 960);
  BusiestFrame(g, *window, 10);
  EnterBallSort(1);
  b.switchMs = BusiestFrame(g, *window, 30);
  // The first result panel of the run: its pictures are drawn for the first time.
  if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) ui->ShowResult(Core::GameResult::Win);
  b.winMs = BusiestFrame(g, *window, 60);
  // Back to the lobby and into the level again: its pictures were kept.
  Core::SceneMgr::Ins->LoadHall();
  BusiestFrame(g, *window, 30);
  EnterBallSort(1);
  b.againMs = BusiestFrame(g, *window, 30);
  // The fail panel's first showing, the win panel closed as its button closes it.
  if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) {
    if (ui->winPanel) ui->winPanel->OnClose();
    ui->ShowResult(Core::GameResult::Fail);
  }
  b.failMs = BusiestFrame(g, *window, 60);
  return b;
}

int Frames() {
  engine::Log::SetEcho(false);
  const fs::path tmp = fs::temp_directory_path() / ("mindloft-frames-" + std::to_string(getpid()));
  app::Options opt;
  opt.headless = true;
  opt.seed = 1;
  // Each way in a process of its own: pictures decoded by the first would make the second faster.
  auto measured = [&](bool window) {
    Busiest b;
    int fd[2];
    if (pipe(fd) != 0) return b;
    const pid_t pid = fork();
    if (pid == 0) {
      asWindow = window;
      const Busiest mine = SwitchesAndPanels(tmp, opt);
      const ssize_t n = write(fd[1], &mine, sizeof mine);
      _exit(n == sizeof mine ? 0 : 1);
    }
    close(fd[1]);
    if (read(fd[0], &b, sizeof b) != sizeof b) std::fprintf(stderr, "warning: no frame figures\n");
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return b;
  };
  const Busiest window = measured(true), whole = measured(false);
  double fps = 0;
  {
    // The busiest board, level 14 with ten tubes, balls in flight, the lobby panel closed as in play.
    opt.dataDir = (tmp / "b").string();
    app::GameApp g(opt);
    engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
    g.Boot();
    g.world().Step(1.f / 60);
    EnterBallSort(14);
    g.world().Frames(30);
    g.ui().SetRenderer(g.renderer());
    const int n = 120;
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) g.world().Step(1.f / 60);
    fps = n / (Ms(std::chrono::steady_clock::now() - a) / 1000);
    g.ui().SetRenderer(nullptr);
  }
  fs::remove_all(tmp);
  std::printf("| frame figure (540 x 960) | as the window draws | every frame drawn whole | aim |\n|---|---|---|---|\n");
  std::printf("| busiest frame, lobby to ball sort, first entry | %.1f ms | %.1f ms | ≤ 16 ms |\n", window.switchMs, whole.switchMs);
  std::printf("| busiest frame, lobby to ball sort, second entry | %.1f ms | %.1f ms | ≤ 16 ms |\n", window.againMs, whole.againMs);
  std::printf("| busiest frame, win panel opened for the first time | %.1f ms | %.1f ms | ≤ 4 ms |\n", window.winMs, whole.winMs);
  std::printf("| busiest frame, fail panel opened for the first time | %.1f ms | %.1f ms | |\n", window.failMs, whole.failMs);
  std::printf("\n| ball-sort level 14, lobby panel closed, frames per second (1080 x 1920, drawn whole) | %.0f |\n", fps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "phases") {
    const std::string game = (fs::path(argv[0]).parent_path() / "../app/mindloft").string();
    return Phases(game, argc > 2 ? std::max(1, std::atoi(argv[2])) : 7);
  }
  if (mode == "frames") return Frames();
  std::fprintf(stderr, "usage: process_figures phases [RUNS] | frames\n");
  return 2;
}
