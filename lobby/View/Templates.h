// Templates of interface objects: a builder that makes a fresh copy under a parent, and a copier
// for plain elements (rectangles, pictures and texts) laid out once in the scene.
#pragma once
#include <functional>

#include "engine/game_object.h"

namespace Hall::Scripts {

using Template = std::function<engine::GameObject*(engine::GameObject* parent)>;

// A copy of a plain element under `parent`: name, active flag, rectangle, local placement, its picture
// and text with their settings, and the same for every child. Other components are not copied.
engine::GameObject* CopyElement(const engine::GameObject& src, engine::GameObject* parent);

}  // namespace Hall::Scripts
