// Builds the "Labyrinth" scene as the editor lays it out, and instances of the level templates.
#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace Labyrinth::Scripts {

struct LevelMap;
class BattleArea;

void RegisterLabyrinthScene(engine::World& world);
void BuildLabyrinthScene();
// An instance of a level template under `parent`: the painted tile map and the placed objects,
// wired into a BattleArea that has not been set up yet.
BattleArea* InstantiateBattleArea(const LevelMap& map, engine::GameObject* parent);

}  // namespace Labyrinth::Scripts
