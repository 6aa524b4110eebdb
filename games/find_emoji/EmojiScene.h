// Builds the "Emoji" scene the way the editor lays it out: target row, card area, guide overlay,
// templates and root.
#pragma once

namespace engine {
class World;
}

namespace Emoji::Scripts {
void RegisterEmojiScene(engine::World& world);
void BuildEmojiScene();
}  // namespace Emoji::Scripts
