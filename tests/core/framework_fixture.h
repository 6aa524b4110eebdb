// A fresh engine world, interface, silent sound, memory store and registry for one framework test.
#pragma once
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/sdk_bridge.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace testing_support {

// The world is declared before the sound and interface systems because both take it in their
// constructors, and members are built in order of declaration.
struct Framework {
  Framework() : sound(world, true), ui(world) {
    engine::DeviceSdk::Reset();
    host = engine::GameObject::Create("host");
    hostComp = host->AddComponent<engine::Component>();
    Core::ZefGL::SetMainBehaviour(hostComp);
  }
  // The world is cleared before ZefGL is reset, so that components which unregister as they go
  // still find the buses.
  ~Framework() {
    world.Clear();
    Core::ZefGL::Reset();
    engine::DeviceSdk::Reset();
  }
  engine::GameObject* Canvas() {
    auto* c = engine::GameObject::Create("Canvas");
    c->AddComponent<engine::Canvas>();
    return c;
  }
  // Press and release fall into separate frames, so one tap advances the world by two.
  void Tap(engine::Vec2 screen) {
    ui.QueuePointerDown(screen);
    world.Step(1.f / 60);
    ui.QueuePointerUp(screen);
    world.Step(1.f / 60);
  }

  engine::World world;
  engine::SoundSystem sound;
  engine::UISystem ui;
  engine::ScopedMemoryStore store;
  engine::GameObject* host;
  engine::Component* hostComp;
};

}  // namespace testing_support
