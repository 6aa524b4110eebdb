// autoplay: boots the game headless in a data folder and wins ball-sort levels, printing "WIN <stage>"
// once each win is stored; --check boots, verifies the stored progress and prints it.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/store.h"
#include "tools/autoplay/autoplay.h"
#include "tools/lib/progress_check.h"

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = true;
  int levels = 1000;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc) opt.dataDir = argv[++i];
    else if (a == "--levels" && i + 1 < argc) levels = std::stoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) opt.seed = std::stoull(argv[++i]);
    else if (a == "--check") check = true;
    else {
      std::fprintf(stderr, "usage: autoplay --data-dir DIR [--levels N] [--seed N] [--check]\n");
      return 2;
    }
  }
  engine::Log::SetEcho(false);
  try {
    app::GameApp game(opt);
    game.Boot();
    game.world().Frames(30);
    std::string stored = engine::SettingsStore::Current().GetString("AllStageProgressData", "");
    if (check) {
      auto content = nlohmann::json::parse(
          Core::ZefGL::ResMgr().Load<Core::TextAsset>("GameConfig/StageContentConfig.json")->text);
      auto errors = tools::CheckStageProgress(stored, static_cast<int>(content.size()));
      for (auto& e : errors) std::printf("ERROR %s\n", e.c_str());
      std::printf("PROGRESS %s\n", stored.empty() ? "[]" : stored.c_str());
      return errors.empty() ? 0 : 1;
    }
    tools::AutoPlayer player(game);
    int wins = player.Play(levels, [](int stage) {
      std::printf("WIN %d\n", stage);
      std::fflush(stdout);
    });
    std::printf("DONE %d\n", wins);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "autoplay: %s\n", e.what());
    return 1;
  }
}
