/*
 * Creates the objects a game scene starts from, all inactive. Begin makes the root and the canvas
 * and hangs the background on the canvas; the caller then adds its own content and calls Wake
 * last.
 */
#include "core/GameScene.h"

#include <utility>

#include "engine/ui/build.h"
#include "engine/ui/canvas.h"

namespace Core {

engine::GameObject* MakeSceneRoot() {
  auto* root = engine::GameObject::Create("Main");
  root->SetActive(false);
  return root;
}

engine::GameObject* MakeSceneCanvas(const std::string& name, int sortingOrder) {
  auto* go = engine::GameObject::Create(name);
  go->SetActive(false);
  go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  go->transform().SetSizeDelta({engine::Canvas::kWidth, engine::Canvas::kHeight});
  return go;
}

GameScene GameScene::Begin(engine::SpritePtr background) {
  GameScene s;
  s.root = MakeSceneRoot();
  s.canvas = MakeSceneCanvas("Canvas", 0);
  // First child of the canvas, so content added later follows it in child order.
  engine::ui::AddImage(engine::ui::Stretch("BG", s.canvas), std::move(background), {1, 1, 1, 1}, false);
  return s;
}

void GameScene::Wake() const {
  canvas->SetActive(true);
  root->SetActive(true);
}

}  // namespace Core
