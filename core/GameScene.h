// The start every game's scene builder shares: the scene root and its full-screen canvas.
#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/ui/sprite.h"

namespace Core {

// The scene root "Main", inactive.
engine::GameObject* MakeSceneRoot();
// A full-screen canvas at the root of the scene, inactive.
engine::GameObject* MakeSceneCanvas(const std::string& name, int sortingOrder);

// Both are built inactive and woken at the end, so that every field is set before the first hook
// runs.
struct GameScene {
  engine::GameObject* root = nullptr;
  engine::GameObject* canvas = nullptr;

  // The root, the canvas "Canvas" and its stretched background picture "BG".
  static GameScene Begin(engine::SpritePtr background);
  // The canvas first, then the root whose hooks may look into it.
  void Wake() const;
};

}  // namespace Core
