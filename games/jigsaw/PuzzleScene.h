// The jigsaw scene "Puzzle" and the level editor's scene "levelEdit".
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class World;
class Text;
}  // namespace engine

namespace PuzzleGame::Scripts {

class PuzzleView;

void BuildPuzzleScene();
void BuildLevelEditScene();
void RegisterPuzzleScenes(engine::World& world);

// The level editor's controls: pick a level, move and turn its slots (they snap to each other's
// markers), try the styles, and save the layout into the data folder's "Prefabs/" for the game.
class LevelEditor : public engine::Component {
 public:
  engine::Ref<PuzzleView> puzzleView;
  engine::Ref<engine::Text> title;
  int level = 1;
  void Load(int levelIndex);
  // Writes the edited layout; returns the file written (empty on failure).
  std::string Save();
  // The layout file the editor reads first and writes: the data folder's copy.
  static std::string SavedFile(int levelIndex);
  std::string TypeName() const override { return "LevelEditor"; }

 protected:
  void Start() override;
};

}  // namespace PuzzleGame::Scripts
