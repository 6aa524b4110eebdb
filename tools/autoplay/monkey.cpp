/*
 * Plays a headless game with input drawn from a seeded generator, stepping the world at a fixed
 * 1/60 s. Optional random progress is stored first, then the game boots, and taps, drags and idle
 * stretches follow until the frame budget is spent. One generator drives both the progress and the
 * input, so the order of draws is part of what a seed means. At the end the touch mask and the
 * stored stage progress are checked, and problems are gathered in the result.
 */
#include "tools/autoplay/monkey.h"

#include <random>
#include <set>

#include "app/game_app.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/store.h"
#include "tools/autoplay/autoplay.h"
#include "tools/lib/progress_check.h"

namespace tools {

namespace {
// A progress a player could have: stages before `open` finished, `open` partly won, the teaser untouched.
void StoreRandomProgress(std::mt19937_64& rng) {
  auto content = nlohmann::json::parse(Core::ZefGL::ResMgr().Load<Core::TextAsset>("GameConfig/StageContentConfig.json")->text);
  const int stages = static_cast<int>(content.size()) - 1;  // the last one never opens
  if (stages < 1) return;
  // With five stages in the table, `stages` is 4 and `open` falls in 1 to 4; `open` = 3 finishes
  // stages 1 and 2.
  const int open = 1 + static_cast<int>(rng() % static_cast<uint64_t>(stages));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // A game listed in several stages gets one draw for its guide, and the sorted order keeps those
  // draws repeatable.
  std::set<std::string> games;
  for (int id = 1; id <= open; ++id) {
    nlohmann::ordered_json e;
    e["StageID"] = id;
    e["isFinish"] = id < open;
    e["finishedGame"] = nlohmann::ordered_json::array();
    for (auto& g : content[std::to_string(id)]["AllTrain"]) {
      const std::string name = g.get<std::string>();
      games.insert(name);
      if (id < open || rng() % 2) e["finishedGame"].push_back(name);
    }
    list.push_back(e);
  }
  auto& store = engine::SettingsStore::Current();
  store.SetString("AllStageProgressData", list.dump());
  store.SetInt("NoobGuide_Hall", 0);
  for (const std::string& g : games)
    if (rng() % 2) store.SetInt("NoobGuide_" + g, 1);
}
}  // namespace

MonkeyResult RunMonkey(const std::string& scene, uint64_t seed, int frames, const std::string& dataDir, bool randomProgress) {
  MonkeyResult result;
  app::Options opt;
  opt.headless = true;
  opt.dataDir = dataDir;
  opt.seed = seed;
  opt.scene = scene;
  try {
    app::GameApp game(opt);
    std::mt19937_64 rng(seed);
    // This has to come before Boot, so that the progress is already stored when the game starts
    // up.
    if (randomProgress) StoreRandomProgress(rng);
    game.Boot();
    AutoPlayer probe(game);
    std::uniform_real_distribution<float> x(0, 1080), y(0, 1920);
    std::set<std::string> scenes;
    constexpr float kFrame = 1.f / 60;
    auto& w = game.world();
    auto& ui = game.ui();
    // The budget is tested only between actions, so every press gets its release. An action can
    // take 24 frames of drag and 39 idle, so a run may overshoot by up to 62.
    for (int f = 0; f < frames;) {
      scenes.insert(w.activeScene());
      int kind = static_cast<int>(rng() % 10);
      // Braces evaluate left to right, which fixes that x is drawn before y.
      engine::Vec2 a{x(rng), y(rng)};
      ++result.actions;
      if (kind < 7) {  // a tap
        ui.QueuePointerDown(a);
        w.Step(kFrame);
        ui.QueuePointerUp(a);
        w.Step(kFrame);
        f += 2;
      } else {  // a drag or a swipe
        engine::Vec2 b = kind < 9 ? engine::Vec2{x(rng), y(rng)} : a + engine::Vec2{kind % 2 ? 300.f : -300.f, 0};
        int steps = 3 + static_cast<int>(rng() % 20);
        ui.QueuePointerDown(a);
        w.Step(kFrame);
        for (int i = 1; i <= steps; ++i) {
          ui.QueuePointerMove(a + (b - a) * (static_cast<float>(i) / steps));
          w.Step(kFrame);
        }
        ui.QueuePointerUp(b);
        w.Step(kFrame);
        f += steps + 2;
      }
      int idle = static_cast<int>(rng() % 40);  // sometimes quick, sometimes patient
      w.Frames(idle, kFrame);
      f += idle;
    }
    result.scenesSeen = static_cast<int>(scenes.size());
    // Long after the last input every animation has ended: the touch mask must be down.
    w.Advance(8.0, kFrame);
    if (probe.MaskUp()) result.failures.push_back("the touch mask is still up 8 s after the last input");
    std::string stored = engine::SettingsStore::Current().GetString("AllStageProgressData", "");
    auto content = nlohmann::json::parse(Core::ZefGL::ResMgr().Load<Core::TextAsset>("GameConfig/StageContentConfig.json")->text);
    for (auto& e : CheckStageProgress(stored, static_cast<int>(content.size()))) result.failures.push_back(e);
  } catch (const std::exception& e) {
    // Actions counted before the throw are kept.
    result.failures.push_back(std::string("exception: ") + e.what());
  }
  return result;
}

}  // namespace tools
