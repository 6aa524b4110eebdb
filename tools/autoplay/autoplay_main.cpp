// autoplay: boots the game headless in a data folder and wins the levels of every game that has an
// autoplayer (or of one game, --game NAME), printing "ENTER <stage> <scene> <level>" once a level is
// loaded, "MOVE <n>" after each of its moves, "STOP" when its play ends, "WIN <stage> <scene>" once
// its win is stored and "LOBBY" once the lobby is back; --check
// boots, verifies the stored progress and prints it.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/Events.h"
#include "core/GameDesc.h"
#include "core/Subscriptions.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/store.h"
#include "tools/autoplay/autoplay.h"
#include "tools/lib/progress_check.h"

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = true;
  int levels = 1000;
  bool check = false;
  bool prepare = false;
  int expectWins = -1;  // with --expect-wins N: fail unless exactly N levels are won
  bool expectAll = false;  // --expect-all: every level of the played games in the opened stages
  std::string only;  // --game NAME: only that game's levels
  // --prepare: a player who has won every game that has no autoplayer, so that all the levels of
  // the played games are reachable
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc) opt.dataDir = argv[++i];
    else if (a == "--levels" && i + 1 < argc) levels = std::stoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) opt.seed = std::stoull(argv[++i]);
    else if (a == "--check") check = true;
    else if (a == "--prepare") prepare = true;
    else if (a == "--expect-wins" && i + 1 < argc) expectWins = std::stoi(argv[++i]);
    else if (a == "--expect-all") expectAll = true;
    else if (a == "--game" && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: autoplay --data-dir DIR [--levels N] [--seed N] [--check] [--prepare] [--game NAME] [--expect-wins N | --expect-all]\n");
      return 2;
    }
  }
  engine::Log::SetEcho(false);
  try {
    app::GameApp game(opt);
    auto content = nlohmann::json::parse(
        Core::ZefGL::ResMgr().Load<Core::TextAsset>("GameConfig/StageContentConfig.json")->text);
    // All stages but the teaser open; the levels there of the games that have an autoplayer.
    const int open = static_cast<int>(content.size()) - 1;
    int playable = 0;
    std::map<std::string, int> perGame;  // the same levels, by game
    for (int id = 1; id <= open; ++id)
      for (auto& g : content[std::to_string(id)]["AllTrain"])
        if (const Core::GameDesc* d = Core::GameCatalog::Find(g.get<std::string>()); d && d->autoPlay)
          if (only.empty() || d->sceneName == only) ++playable, ++perGame[d->sceneName];
    if (!only.empty() && perGame.empty()) {
      std::fprintf(stderr, "autoplay: no game %s with an autoplayer\n", only.c_str());
      return 2;
    }
    if (expectAll) expectWins = playable;
    if (prepare) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (int id = 1; id <= open; ++id) {
        nlohmann::ordered_json e;
        e["StageID"] = id;
        e["isFinish"] = id < open;
        e["finishedGame"] = nlohmann::ordered_json::array();
        for (auto& g : content[std::to_string(id)]["AllTrain"])
          if (const Core::GameDesc* d = Core::GameCatalog::Find(g.get<std::string>()); !d || !d->autoPlay)
            e["finishedGame"].push_back(g.get<std::string>());
        list.push_back(e);
      }
      engine::SettingsStore::Current().SetString("AllStageProgressData", list.dump());
      engine::SettingsStore::Current().SetInt("NoobGuide_Hall", 0);
      std::printf("PREPARED %d stages %d levels\n", open, playable);
      for (const auto& [scene, n] : perGame) std::printf("GAME %s %d levels\n", scene.c_str(), n);
      return 0;
    }
    game.Boot();
    game.world().Frames(30);
    std::string stored = engine::SettingsStore::Current().GetString("AllStageProgressData", "");
    if (check) {
      auto errors = tools::CheckStageProgress(stored, static_cast<int>(content.size()));
      for (auto& e : errors) std::printf("ERROR %s\n", e.c_str());
      std::printf("PROGRESS %s\n", stored.empty() ? "[]" : stored.c_str());
      return errors.empty() ? 0 : 1;
    }
    std::printf("READY\n");  // booted: play starts now (the kill test times its kills from here)
    std::fflush(stdout);
    // "STOP" once a level's play has ended, before its result panel and its win are stored.
    Core::Subscriptions subs;
    static const int key = 0;
    subs.On(Core::Bus::Sys, Core::EGameLife::OnGameStop, Core::Handler::Keyed(&key, "stop", [](const Core::Payload&) {
              std::printf("STOP\n");
              std::fflush(stdout);
            }));
    tools::AutoPlayer player(game);
    player.onlyScene = only;
    player.onEnter = [&player](int stage) {
      std::printf("ENTER %d %s %d\n", stage, player.lastScene.c_str(), player.lastLevel);
      std::fflush(stdout);
    };
    player.onMove = [](int move) {
      std::printf("MOVE %d\n", move);
      std::fflush(stdout);
    };
    player.onLobby = [] {
      std::printf("LOBBY\n");
      std::fflush(stdout);
    };
    int wins = player.Play(levels, [&player](int stage) {
      std::printf("WIN %d %s\n", stage, player.lastScene.c_str());
      std::fflush(stdout);
    });
    std::printf("DONE %d\n", wins);
    if (expectWins >= 0) {
      std::printf("%d passed, %d failed\n", wins, std::max(0, expectWins - wins));
      return wins == expectWins ? 0 : 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "autoplay: %s\n", e.what());
    return 1;
  }
}
