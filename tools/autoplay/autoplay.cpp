/*
 * Steers the game from the lobby by stepping its world and tapping its objects. A round in Play
 * waits for the touch mask to go, clears the guide, enters a card in view (dragging the list when
 * there is none) and wins the level with the autoPlay function of its GameDesc. When no card can
 * be entered, a stage key is tried before giving up. EnterNextLevel sets lastScene and lastLevel,
 * which WinLevel and the callbacks rely on, so it has to run before them.
 */
#include "tools/autoplay/autoplay.h"

#include <functional>

#include "core/GameDesc.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_system.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Card/StageCard.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Model/HallModel.h"
#include "lobby/Panel/GuidePanel.h"
#include "lobby/Panel/RayMaskPanel.h"
#include "lobby/Panel/WinPanel.h"

namespace tools {
namespace {
constexpr float kFrame = 1.f / 60;

// The pointers are borrowed from the live scene; finish with the list before running frames that
// may destroy its objects.
template <class T>
std::vector<T*> AllActive(engine::World& w) {
  std::vector<T*> out;
  for (auto& r : w.roots())
    for (auto* c : r->GetComponentsInChildren<T>()) out.push_back(c);
  return out;
}
}  // namespace

void AutoPlayer::Wait(double s) { hand_.Wait(s); }

bool AutoPlayer::MaskUp() const {
  auto* ui = Hall::Scripts::Mgr::UIMgr::Ins;
  return ui && ui->rayMaskPanel && ui->rayMaskPanel->gameObject()->activeSelf();
}

bool AutoPlayer::WaitIdle(double seconds) {
  for (double t = 0; t < seconds; t += kFrame) {
    if (!MaskUp() && !game_.world().sceneLoadPending()) return true;
    game_.world().Step(kFrame);
  }
  return !MaskUp();
}

void AutoPlayer::Tap(engine::GameObject* go) { hand_.Tap(go); }

void AutoPlayer::PassLobbyGuide() {
  // A fresh install: tap through the views (the panel is destroyed at the end).
  for (int i = 0; i < 10; ++i) {
    // Looked up anew on each pass, because the previous tap may have destroyed the panel.
    auto* hall = Hall::Scripts::Mgr::UIMgr::Ins;
    auto* g = hall ? hall->guidePanel.get() : nullptr;
    if (!g || !g->gameObject()->activeInHierarchy()) return;
    Tap(g->gameObject());
    Wait(0.1);
  }
}

bool AutoPlayer::EnterNextLevel(int* stage) {
  for (auto* card : AllActive<Hall::Scripts::GameCard>(game_.world())) {
    // Every game that has a player of its own is played; the others are left to the player.
    const Core::GameDesc* game = Core::GameCatalog::Find(card->sceneName);
    if (!game || !game->autoPlay || !game->Playable() || card->IsPassed() || !card->btnBody) continue;
    if (!onlyScene.empty() && card->sceneName != onlyScene) continue;
    auto* go = card->btnBody->gameObject();
    if (!engine::UISystem::IsVisible(*go)) continue;
    auto b = engine::UISystem::ScreenBounds(*go);
    if (b.y < 150 || b.y + b.h > 1900) continue;  // scrolled under the header or off the screen
    // A locked card's cover lies over it: the tap would only show a tip.
    auto hits = game_.ui().RaycastAll(engine::UISystem::ScreenToCanvas({b.x + b.w / 2, b.y + b.h / 2}));
    // The front object at the button's middle must belong to the card, so anything lying over that
    // point rules the card out.
    if (hits.empty() || !hits.front().gameObject->IsChildOf(card->gameObject())) continue;
    *stage = card->stageID;
    lastScene = card->sceneName;
    lastLevel = Hall::Scripts::Model::HallModel::Ins ? Hall::Scripts::Model::HallModel::Ins->LevelIndexOf(*stage, lastScene) : 0;
    Tap(go);
    Wait(0.2);
    return game_.world().activeScene() == lastScene;
  }
  return false;
}

bool AutoPlayer::TryUnlock() {
  for (auto* card : AllActive<Hall::Scripts::StageCard>(game_.world())) {
    auto* btn = card->btnUnlock.get();
    if (!btn || !btn->IsInteractable() || !engine::UISystem::IsVisible(*btn->gameObject())) continue;
    Tap(btn->gameObject());
    // Time for the opening to play. True means that a key was tapped; the caller then looks for
    // cards again.
    Wait(3.5);
    return true;
  }
  return false;
}

bool AutoPlayer::WinLevel() {
  const Core::GameDesc* game = Core::GameCatalog::Find(lastScene);
  if (!game || !game->autoPlay) return false;
  int n = 0;
  // The callback holds a reference to the local n, so it is cleared before this method returns.
  hand_.onMove = [this, &n] {
    if (onMove) onMove(n++);
  };
  const bool played = game->autoPlay(hand_);
  hand_.onMove = nullptr;
  if (!played) return false;
  Wait(1.0);  // cap, stop delay, panel
  auto* hall = Hall::Scripts::Mgr::UIMgr::Ins;
  return hall && hall->winPanel && hall->winPanel->gameObject()->activeSelf();
}

int AutoPlayer::Play(int levels, const std::function<void(int)>& onWin) {
  int wins = 0;
  auto* hall = Hall::Scripts::Mgr::UIMgr::Ins;
  while (wins < levels) {
    WaitIdle(10);
    PassLobbyGuide();
    int stage = 0;
    bool entered = EnterNextLevel(&stage);
    // Cards further down the list come into view by dragging it, as a player would.
    for (int i = 0; !entered && i < 24; ++i) {
      // Twelve drags move the list up, then twelve move it down, with a new search for a card
      // after each.
      engine::Vec2 a{540, i < 12 ? 1500.f : 600.f}, b{540, i < 12 ? 700.f : 1400.f};
      game_.ui().QueuePointerDown(a);
      game_.world().Step(kFrame);
      for (int k = 1; k <= 8; ++k) {
        // One step per frame: from 1500 to 700 the eight moves are 100 pixels each, the first to
        // 1400 and the last to 700.
        game_.ui().QueuePointerMove(a + (b - a) * (k / 8.f));
        game_.world().Step(kFrame);
      }
      game_.ui().QueuePointerUp(b);
      Wait(1.0);
      entered = EnterNextLevel(&stage);
    }
    if (!entered) {
      if (TryUnlock()) continue;
      break;
    }
    if (onEnter) onEnter(stage);
    if (!WinLevel()) {
      engine::Log::Error("autoplay: level of stage " + std::to_string(stage) + " not won");
      return wins;
    }
    ++wins;
    if (onWin) onWin(stage);
    Wait(2.5);  // the celebration, then the return button slides in
    if (auto* btn = hall->winPanel->ReturnHall.get()) Tap(btn->gameObject());
    Wait(0.5);
    // The lobby is reported once the mask is down and the active scene is no longer the level's.
    if (onLobby && WaitIdle(10) && game_.world().activeScene() != lastScene) onLobby();
  }
  return wins;
}

}  // namespace tools
