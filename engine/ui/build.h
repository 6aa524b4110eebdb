// Small helpers that scene builders use to lay out interface objects the way an editor would.
#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::ui {

// An object with a rectangle: centre-anchored at `pos` with `size`.
GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size);
// An object stretched over its parent (with an inset on every side).
GameObject* Stretch(const std::string& name, GameObject* parent, float inset = 0);
// A picture element; a null sprite draws `color` as a plain rectangle.
Image* AddImage(GameObject* go, SpritePtr sprite, Color color = {1, 1, 1, 1}, bool raycast = true);
Text* AddText(GameObject* go, const std::string& text, int size, Color color,
              TextAnchor align = TextAnchor::MiddleCenter);

}  // namespace engine::ui
