// The level manager that every level template carries: its four containers, the hint, and the
// tools of the level editor.
#pragma once
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/jigsaw/PuzzleLayout.h"

namespace engine {
class GameObject;
}

namespace PuzzleGame::Scripts {

class PuzzleView;

class LevelEditMgr : public engine::Component {
 public:
  static LevelEditMgr* instance;
  engine::Ref<engine::GameObject> Top, Bottom, Center, Drag;
  bool isDrage = false;
  engine::Ref<engine::GameObject> already;
  engine::Ref<PuzzleView> puzzleview;
  Model::LevelParamData curLevelParam;
  std::vector<engine::Ref<engine::GameObject>> AllFramentPointsPos;

  // Set by whoever creates the template.
  int levelIndex = 0;
  bool editMode = false;
  PuzzleLayout layout;  // what the template was made from

  void blaken();
  void OnUseProp(const Core::Payload& obj);
  void RandomBottomFrament();
  void GetAllPoints();
  // Applies picture style `style` to bar fragment i and slot i.
  void ApplyStyle(int style);
  // The template as it now lies: slots where the designer left them, the bar as it is.
  PuzzleLayout CurrentLayout() const;

  std::string TypeName() const override { return "LevelEditMgr"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Core::Subscriptions subs_;
};

// The level editor's style switcher (and the editing gap of snapped slots).
class ChangeStyle : public engine::Component {
 public:
  static ChangeStyle* cs;
  engine::Ref<LevelEditMgr> leveleditmgr;
  int index = 0;
  float OffsetNum = 2;
  void Change();
  void blaken();
  std::string TypeName() const override { return "ChangeStyle"; }

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Builds a level template (the level manager with Top, Bottom, Center and Drag) under `parent`.
engine::GameObject* BuildLevelTemplate(const PuzzleLayout& layout, int level, engine::GameObject* parent, bool editMode);
// The slot objects of "Top" and the fragments of "Bottom", by index.
engine::GameObject* FindSlot(const LevelEditMgr& mgr, const std::string& name);

}  // namespace PuzzleGame::Scripts
