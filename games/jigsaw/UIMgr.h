// The jigsaw scene's root, its interface root and the battle panel around the board.
#pragma once
#include "core/BasePanel.h"
#include "core/GameUIMgr.h"
#include "engine/component.h"
#include "engine/object.h"

namespace PuzzleGame::Scripts {

// Forward declarations are enough, since the panel only holds references to these types.
class PuzzleView;
class LevelEditMgr;
namespace Mgr {
class GameMgr;
}

// OnInit leaves the panel's object inactive, so it is seen only after something activates it.
class BattlePanel : public Core::BasePanel {
 public:
  engine::Ref<PuzzleView> puzzleView;
  engine::Ref<LevelEditMgr> leveleditmgr;
  void OnInit() override;
  void OnBtnReturnClick();
  void OnBtnRestartClick();
  std::string TypeName() const override { return "BattlePanel"; }
};

class UIMgr : public Core::GameUIMgr<UIMgr> {
 public:
  engine::Ref<BattlePanel> battlePanel;
  void Init();
  std::string TypeName() const override { return "UIMgr"; }
};

// Both references must be set before Awake runs, because a null one is skipped without a message
// and that part stays uninitialised.
class Main : public engine::Component {
 public:
  engine::Ref<Mgr::GameMgr> gameMgr;
  engine::Ref<UIMgr> uIMgr;
  std::string TypeName() const override { return "Main"; }

 protected:
  void Awake() override;
};

}  // namespace PuzzleGame::Scripts
