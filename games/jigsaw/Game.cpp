#include "games/jigsaw/Game.h"

#include <cmath>

#include "core/PlayHand.h"
#include "engine/game_object.h"
#include "engine/ui/ui_system.h"
#include "games/jigsaw/GuidePanel.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/jigsaw/PuzzleScene.h"
#include "games/jigsaw/PuzzleView.h"

namespace PuzzleGame::Scripts {

namespace {

engine::Vec2 ScreenOf(engine::GameObject* go) { return engine::UISystem::CanvasToScreen(go->transform().position().xy()); }

// Clockwise taps that bring `fragment` to the slot's turn.
int TapsToTurn(engine::GameObject* fragment, engine::GameObject* slot) {
  float d = fragment->transform().eulerAngles().z - slot->transform().eulerAngles().z;
  int steps = static_cast<int>(std::lround(d / 45.f)) % 8;
  return steps < 0 ? steps + 8 : steps;
}

bool Won() { return PuzzleView::instance && PuzzleView::instance->won(); }

}  // namespace

Core::GameDesc DescribeTable() {
  return Core::GameDesc::ForTable("Puzzle", "七巧拼图", Model::kTableName,
                                   Core::TableShape::RecordDictionaryUnderMain, &Model::CheckTable);
}

Core::GameDesc Describe() { return DescribeTable().WithPlay(&RegisterPuzzleScenes, &AutoPlay); }

bool AutoPlay(Core::PlayHand& hand) {
  hand.Wait(0.2);
  auto* mgr = LevelEditMgr::instance;
  if (!mgr || !mgr->Top || !mgr->Bottom) return false;
  // The guided first level: its one fragment, wherever the guide has put it.
  if (auto* guide = hand.FindFirst<GuidePanel>()) {
    engine::GameObject* frag = guide->gameObject();
    engine::GameObject* slot = FindSlot(*mgr, frag->name());
    if (!slot || frag->childCount() == 0 || slot->childCount() == 0) return false;
    hand.Drag(ScreenOf(frag->GetChild(0)), ScreenOf(slot->GetChild(0)));
    hand.Wait(0.3);
    for (int taps = 0; taps < 8 && !Won(); ++taps) {
      hand.Tap(frag->GetChild(0));
      hand.Wait(0.3);
      if (hand.onMove) hand.onMove();
    }
    return Won();
  }
  // One fragment at a time: onto its slot, then turned while it lies on top of the others, so that
  // its rotate control is not under a later fragment.
  std::vector<std::string> names;
  for (auto& f : mgr->Bottom->children()) names.push_back(f->name());
  for (const std::string& name : names) {
    if (Won()) break;
    engine::GameObject* frag = nullptr;
    for (auto& f : mgr->Bottom->children())
      if (f->name() == name) frag = f.get();
    engine::GameObject* slot = FindSlot(*mgr, name);
    if (!frag || !slot || frag->childCount() == 0 || slot->childCount() == 0) continue;
    hand.Drag(ScreenOf(frag->GetChild(0)), ScreenOf(slot->GetChild(0)));
    hand.Wait(0.2);
    if (hand.onMove) hand.onMove();
    for (int taps = TapsToTurn(frag, slot); taps > 0 && !Won(); --taps) {
      hand.Tap(frag->GetChild(0));
      hand.Wait(0.1);
      if (hand.onMove) hand.onMove();
    }
  }
  hand.Wait(0.3);
  return Won();
}

}  // namespace PuzzleGame::Scripts
