// Cost of the engine's frame, the event bus and the tween system.
#include <benchmark/benchmark.h>

#include "core/EventSys.h"
#include "core/Events.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {
struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += 1; }
};

// One frame with 10,000 objects (every tenth with a per-frame component) and 1,000 live tweens.
void BM_Frame10kObjects1kTweens(benchmark::State& state) {
  engine::World world;
  std::vector<engine::GameObject*> objs;
  for (int i = 0; i < 100; ++i) {
    auto* root = engine::GameObject::Create("root" + std::to_string(i));
    for (int j = 0; j < 99; ++j) {
      auto* go = engine::GameObject::Create("o", root);
      if (j % 10 == 0) go->AddComponent<Spinner>();
      objs.push_back(go);
    }
  }
  for (int i = 0; i < 1000; ++i)
    engine::DOLocalMove(objs[i * 7], {100, 50, 0}, 1000.f)->SetLoops(-1, engine::LoopType::Yoyo);
  world.Step(1.f / 60);
  for (auto _ : state) world.Step(1.f / 60);
  state.counters["objects"] = static_cast<double>(objs.size() + 100);
  state.counters["tweens"] = static_cast<double>(world.tweens().size());
}
BENCHMARK(BM_Frame10kObjects1kTweens)->Unit(benchmark::kMicrosecond);

struct Listener {
  int n = 0;
  void On(const Core::Payload&) { ++n; }
};

// One notification delivered to 20 handlers with a three-value payload.
void BM_EventBusNotify(benchmark::State& state) {
  Core::EventSys bus;
  std::vector<Listener> ls(20);
  for (auto& l : ls) bus.RegHandler(Core::EGameLife::OnGameEnter, Core::Handler::Of(&l, &Listener::On));
  auto payload = Core::Payload::Of(std::string("ShiGuan"), 3, 7);
  for (auto _ : state) bus.Notify(Core::EGameLife::OnGameEnter, payload);
  benchmark::DoNotOptimize(ls[0].n);
}
BENCHMARK(BM_EventBusNotify);

// Registering and removing a handler (what every scene component does once).
void BM_EventBusRegUnReg(benchmark::State& state) {
  Core::EventSys bus;
  std::vector<Listener> ls(50);
  for (auto& l : ls) bus.RegHandler(Core::EGameLife::OnGameStart, Core::Handler::Of(&l, &Listener::On));
  Listener me;
  for (auto _ : state) {
    bus.RegHandler(Core::EGameLife::OnGameStart, Core::Handler::Of(&me, &Listener::On));
    bus.UnRegHandler(Core::EGameLife::OnGameStart, Core::Handler::Of(&me, &Listener::On));
  }
}
BENCHMARK(BM_EventBusRegUnReg);
}  // namespace

BENCHMARK_MAIN();
