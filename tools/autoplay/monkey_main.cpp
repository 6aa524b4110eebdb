// monkey: the seeded soak. Short by default (CI); --frames N runs it as long as wanted.
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameDesc.h"
#include "engine/log.h"
#include "tools/autoplay/monkey.h"

int main(int argc, char** argv) {
  int frames = 2400;
  uint64_t seed = 1;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::stoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::stoull(argv[++i]);
    else if (a == "--scene" && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: monkey [--frames N] [--seed N] [--scene NAME]\n");
      return 2;
    }
  }
  engine::Log::SetEcho(false);
  int failed = 0, passed = 0;
  // From the lobby, straight into every game that has a scene, and the tools scenes.
  std::vector<std::string> starts{"Hall"};
  for (const Core::GameDesc& g : Core::GameCatalog::All())
    if (g.Playable()) starts.push_back(g.sceneName);
  // The scenes outside the stages: the jigsaw's level editor and the tangram board.
  starts.push_back("levelEdit");
  starts.push_back("TangramDemo");
  // Each start from a fresh install (every guide pending) and from a random valid progress.
  long long total = 0;
  for (const std::string& scene : starts)
    for (bool progress : {false, true}) {
      if (!only.empty() && scene != only) continue;
      auto dir = std::filesystem::temp_directory_path() / ("mindloft-monkey-" + std::to_string(::getpid()) + "-" + scene);
      std::filesystem::remove_all(dir);
      auto r = tools::RunMonkey(scene, seed, frames, dir.string(), progress);
      std::filesystem::remove_all(dir);
      total += frames;
      const char* from = progress ? "random progress" : "fresh install";
      if (r.failures.empty()) {
        ++passed;
        std::printf("monkey %s from %s: %d actions over %d frames, %d scenes visited: ok\n", scene.c_str(), from, r.actions,
                    frames, r.scenesSeen);
      } else {
        ++failed;
        for (auto& f : r.failures)
          std::printf("monkey %s from %s FAILED (seed %llu): %s\n", scene.c_str(), from, static_cast<unsigned long long>(seed),
                      f.c_str());
      }
    }
  std::printf("monkey: %lld frames in all\n", total);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
