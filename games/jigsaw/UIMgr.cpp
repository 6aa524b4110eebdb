#include "games/jigsaw/UIMgr.h"

#include "core/SceneMgr.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"
#include "games/jigsaw/GameMgr.h"

namespace PuzzleGame::Scripts {

UIMgr* UIMgr::Ins = nullptr;

void BattlePanel::OnInit() {
  BasePanel::OnInit();
  gameObject()->SetActive(false);
}

void BattlePanel::OnBtnReturnClick() {
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadHall();
  engine::World::Current().time().timeScale = 1;
}

void BattlePanel::OnBtnRestartClick() {
  if (Core::SceneMgr::Ins) Core::SceneMgr::Ins->LoadSceneAsync(engine::World::Current().activeScene(), nullptr);
}

void UIMgr::Init() {
  Ins = this;
  if (auto* p = battlePanel.get()) {
    p->OnInit();
    p->OnOpen();
  }
}

void UIMgr::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(std::string("Puzzle")));
  if (auto* u = uIMgr.get()) u->Init();
}

}  // namespace PuzzleGame::Scripts
