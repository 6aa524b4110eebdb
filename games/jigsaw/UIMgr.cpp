/*
 * Starts the jigsaw scene and handles the battle panel's two buttons. Main::Awake initialises the
 * game manager before the interface root, which passes the battle panel to StartPanels; the
 * buttons act through the scene manager and load nothing when there is none.
 */
#include "games/jigsaw/UIMgr.h"

#include "core/SceneMgr.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"
#include "games/jigsaw/GameMgr.h"

namespace PuzzleGame::Scripts {

void BattlePanel::OnInit() {
  BasePanel::OnInit();
  gameObject()->SetActive(false);
}

void BattlePanel::OnBtnReturnClick() {
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
  // Reset even without a scene manager, so that a changed time scale does not outlast the level.
  engine::World::Current().time().timeScale = 1;
}

void BattlePanel::OnBtnRestartClick() {
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadSceneAsync(engine::World::Current().activeScene(), nullptr);
}

void UIMgr::Init() {
  StartPanels({battlePanel.get()}, battlePanel.get(), false);
}

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(std::string("Puzzle")));
  if (auto* u = uIMgr.get()) u->Init();
}

}  // namespace PuzzleGame::Scripts
