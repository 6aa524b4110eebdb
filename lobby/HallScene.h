// The lobby scene "Hall" laid out by code as the editor would, and the empty transit scene "Empty".
#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

// Registers "Hall" and "Empty". Loading "Hall" when the lobby already lives does nothing: its root
// persists and the start-up runs once per process.
void RegisterHallScenes(engine::World& world);

namespace Hall::Scripts {
// The templates the lobby list and cards instantiate; public for tests that bind cards by hand.
engine::GameObject* BuildStageCard(engine::GameObject* parent);
engine::GameObject* BuildGameCard(engine::GameObject* parent);
engine::GameObject* BuildForeShowCard(engine::GameObject* parent);
}  // namespace Hall::Scripts
