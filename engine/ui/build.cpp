/*
 * Creates interface objects under a parent and fits them with a picture or text, handing back the
 * raw pointer for further setup.
 */
#include "engine/ui/build.h"

namespace engine::ui {

GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetSizeDelta(size);
  go->transform().SetAnchoredPosition(pos);
  return go;
}

GameObject* Stretch(const std::string& name, GameObject* parent, float inset) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners the size is relative to it: an inset of 10 gives -20,
  // 10 off each side.
  go->transform().SetSizeDelta({-2 * inset, -2 * inset});
  go->transform().SetAnchoredPosition({0, 0});
  return go;
}

Image* AddImage(GameObject* go, SpritePtr sprite, Color color, bool raycast) {
  auto* img = go->AddComponent<Image>();
  // Reads the border before the move below empties `sprite`.
  if (sprite && !sprite->border.IsZero()) img->SetType(Image::Type::Sliced);
  img->SetSprite(std::move(sprite));
  img->SetColor(color);
  img->SetRaycastTarget(raycast);
  return img;
}

Text* AddText(GameObject* go, const std::string& text, int size, Color color, TextAnchor align) {
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

}  // namespace engine::ui
