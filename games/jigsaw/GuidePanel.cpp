/*
 * Lets the player drag a fragment from the bar, drop it on a slot and turn it, while the guide's
 * hand and bubble follow. Start records the bar position and, if the guide runs, shows the first
 * prompt through Guide2To3. OnDrag switches to the prompt at the slot; OnEndDrag either places the
 * fragment and enters Guide4To5, or returns it to the bar and the first prompt. The steps light or
 * dim a container by moving it into or out of the layer that holds the guide panel.
 */
#include "games/jigsaw/GuidePanel.h"

#include "core/AudioMgr.h"
#include "core/Events.h"
#include "core/GuideBubble.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "games/jigsaw/Frament.h"
#include "games/jigsaw/GameMgr.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/LobbyLink.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/PuzzleView.h"

namespace PuzzleGame::Scripts {

namespace {

void PlayClick() { Core::ZefGL::AudioMgr().PlayEffectAudio("Click", 1); }

// Guide offsets are given in world units of a hundred canvas units.
engine::Vec3 Units(float x, float y) { return {x * 100, y * 100, 0}; }

engine::Vec3 Plus(engine::Vec3 a, engine::Vec3 b) { return {a.x + b.x, a.y + b.y, a.z}; }

}  // namespace

engine::GameObject* GuidePanel::Layer() const { return guidePanelObj ? guidePanelObj->parent() : nullptr; }

void GuidePanel::ToFront(engine::GameObject* go) {
  if (go) go->SetAsLastSibling();
}

void GuidePanel::SetHand(engine::Vec3 at, float angle) {
  if (!guidePanelObj || guidePanelObj->childCount() < 1) return;
  auto* hand = guidePanelObj->GetChild(0);
  hand->SetActive(true);
  hand->transform().SetPosition(at);
  hand->transform().SetLocalEulerAngles({0, 0, angle});
}

void GuidePanel::SetBubble(engine::Vec3 at, const std::string& text, engine::GameObject* about) {
  if (!guidePanelObj || guidePanelObj->childCount() < 2) return;
  auto* bubble = guidePanelObj->GetChild(1);
  bubble->SetActive(true);
  bubble->transform().SetPosition(at);
  if (auto* label = bubble->Find("Text"))
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
  if (auto* b = bubble->GetComponent<Core::GuideBubble>()) b->PointAt(about);
}

void GuidePanel::Start() {
  if (!leveleditmgr) leveleditmgr = LevelEditMgr::instance;
  if (!puzzleview) puzzleview = PuzzleView::instance;
  auto* mgr = leveleditmgr.get();
  auto* view = puzzleview.get();
  if (view && !guidePanelObj) guidePanelObj = view->guidePanelObj;
  if (view && mgr) {
    view->CloneBlackPuzzle(mgr->Top.get(), true);
    if (view->BlackCanvasBG && view->BlackCanvasBG->childCount() > 0) {
      auto* copy = view->BlackCanvasBG->GetChild(0);
      if (copy->childCount() > 0)
        if (auto* img = copy->GetChild(0)->GetComponent<engine::Image>()) img->SetColor({0, 0, 0, 1});
      copy->SetAsFirstSibling();
    }
  }
  guide_ = Mgr::GameMgr::Ins && Mgr::GameMgr::Ins->IsGuide();
  // The lobby buttons are off for the whole guide. Outside it they come back a few lines later; in
  // the guide BeginCheckBlackCount turns them on again.
  LobbyLink::SetButtonsInteractable(false);
  // OldSize is the bar size that BackPlacementBar restores. In the guide, oldPos is overwritten
  // after LayoutNow, once the row has given the fragment its place.
  oldPos = transform().position();
  OldSize = transform().sizeDelta();
  FramentRt = &transform();
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->transform().SetEulerAngles({0, 0, 0});
  if (mgr) gameObject()->SetParent(mgr->Bottom.get(), true);
  if (!guide_) {
    if (auto* layer = Layer()) layer->SetActive(false);
    LobbyLink::SetButtonsInteractable(true);
    return;
  }
  // Before the first drag the guide looks as after a return to the bar: the fragment lit above the
  // dimmed board, the hand beside it, "hold to move".
  engine::UISystem::Current().LayoutNow();
  oldPos = transform().position();
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
  if (auto* layer = Layer()) layer->SetActive(true);
  if (guidePanelObj) guidePanelObj->SetActive(true);
  Guide2To3();
}

bool GuidePanel::Raycast(engine::Vec2 canvasPoint) {
  raycastResults = engine::UISystem::Current().RaycastAll(canvasPoint);
  return !raycastResults.empty();
}

// Remembers the gap between finger and fragment so the piece does not jump under the finger: a
// fragment at x 300 grabbed at 320 has offset -20, and a finger at 500 puts it at 480.
void GuidePanel::OnBeginDrag(engine::PointerEventData& e) {
  isInBlackRect = false;
  engine::Vec3 p = transform().position();
  offset = {p.x - e.position.x, p.y - e.position.y, 0};
  auto* mgr = leveleditmgr.get();
  if (!mgr || ParentName(gameObject()) == "Top") return;
  gameObject()->SetParent(mgr->Drag.get(), true);
  auto* mine = gameObject()->GetComponent<engine::Image>();
  // The slot with the same picture gives the fragment its board size, so it already fits while
  // being carried.
  for (auto& slot : mgr->Top->children()) {
    auto* img = slot->GetComponent<engine::Image>();
    if (mine && img && mine->sprite() && img->sprite() && img->sprite()->path == mine->sprite()->path) {
      transform().SetSizeDelta(slot->transform().sizeDelta());
      transform().SetLocalScale({1, 1, 1});
    }
  }
}

void GuidePanel::OnDrag(engine::PointerEventData& e) {
  transform().SetPosition({e.position.x + offset.x, e.position.y + offset.y, transform().position().z});
  if (auto* mgr = leveleditmgr.get()) gameObject()->SetParent(mgr->Drag.get(), true);
  if (guide_) GuideFirstTo2();
}

// A drop counts when the pointer is over an object whose parent is named Top. The dragged fragment
// itself is under Drag at that moment, so its own hit is passed over.
void GuidePanel::OnEndDrag(engine::PointerEventData& e) {
  auto* mgr = leveleditmgr.get();
  if (!mgr) return;
  if (PointerInsideScreen(e.position) && Raycast(e.position)) {
    for (auto& hit : raycastResults) {
      if (!hit.gameObject || ParentName(hit.gameObject) != "Top") continue;
      isInBlackRect = true;
      transform().SetPosition(hit.gameObject->transform().position());
      if (auto* view = puzzleview.get()) view->GuideUpdateBlackRext(gameObject());
      PlayClick();
      // The parent test makes the move into Center and the guide step run once even when several
      // slots lie under the finger.
      if (ParentName(gameObject()) != "Center") {
        gameObject()->SetParent(mgr->Center.get(), true);
        if (gameObject()->childCount() > 0) {
          gameObject()->GetChild(0)->SetActive(true);
          gameObject()->GetChild(0)->transform().SetEulerAngles({0, 0, 0});
        }
        if (!guide_) return;
        Guide4To5();
      }
    }
  }
  if (PointerOutsideScreen(e.position)) BackPlacementBar();
  if (!isInBlackRect) BackPlacementBar();
}

// Undoes the pick-up: control hidden, bar position and size restored. In the guide, Guide2To3 then
// lifts the fragment out of the bar into the lit layer.
void GuidePanel::BackPlacementBar() {
  auto* mgr = leveleditmgr.get();
  if (!mgr) return;
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
  transform().SetPosition(oldPos);
  transform().SetSizeDelta(OldSize);
  gameObject()->SetParent(mgr->Bottom.get(), true);
  PlayClick();
  if (guide_) Guide2To3();
}

void GuidePanel::RotateFragment() {
  // The listener for Guide5To6 is for the first tap only; -1 marks it as removed.
  if (gameObject()->childCount() > 0)
    if (auto* button = gameObject()->GetChild(0)->GetComponent<engine::Button>(); button && guideTap >= 0) {
      button->onClick.Remove(guideTap);
      guideTap = -1;
    }
  // Taps during a turn are dropped. A second tween would start from a half-turned angle and could
  // end off the grid of whole turns.
  if (engine::DOTween::IsTweening(gameObject()) || rotating_) return;
  rotating_ = true;
  engine::Vec3 e = transform().localEulerAngles();
  engine::DOLocalRotate(gameObject(), {e.x, e.y, Rules::TurnedOnce(e.z)}, 0.1f)->OnComplete([this] {
    rotating_ = false;
    BeginCheckBlackCount();
  });
  if (gameObject()->childCount() > 0) {
    engine::Ref<engine::GameObject> control(gameObject()->GetChild(0));
    // The control is a child and would turn with the fragment, so its world angle is set back to
    // zero on each update. The Ref lets the callback notice a destroyed control.
    engine::DORotate(control.get(), {0, 0, 0}, 0.1f)->OnUpdate([control] {
      if (control) control->transform().SetEulerAngles({0, 0, 0});
    });
  }
  PlayClick();
}

// Ends a turn: updates the black rects at once and again from StartCount's callback, then hides
// the guide panel and frees the lobby buttons. It also runs for turns outside the guide.
void GuidePanel::BeginCheckBlackCount() {
  // The rotate control stays: a turn that leaves the fragment wrong is mended by the next one.
  auto* view = puzzleview.get();
  if (view) {
    engine::Ref<engine::GameObject> self(gameObject());
    view->StartCount(this, [view, self] {
      if (self) view->GuideUpdateBlackRext(self.get());
    });
    view->GuideUpdateBlackRext(gameObject());
  }
  if (guidePanelObj) guidePanelObj->SetActive(false);
  Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  LobbyLink::SetButtonsInteractable(true);
}

// Drag stage: hand and bubble go to the slot. Units(0.5, -2.2) is 50 right and 220 down. Drag is
// raised last so that the carried fragment is not left behind its siblings.
void GuidePanel::GuideFirstTo2() {
  auto* mgr = leveleditmgr.get();
  if (!mgr || mgr->Top->childCount() == 0) return;
  SetHand(Plus(mgr->Top->GetChild(0)->transform().position(), Units(0.5f, -2.2f)), 0);
  SetBubble(Plus(mgr->Top->transform().position(), Units(0, -4.5f)), "碎片可以放在这里", mgr->Top->GetChild(0));
  ToFront(guidePanelObj.get());
  ToFront(Layer());
  ToFront(mgr->Drag.get());
}

// First prompt, also shown again after a missed drop. The fragment joins the lit layer, while Top
// moves out beside that layer, which is then raised over it; that dims the board.
void GuidePanel::Guide2To3() {
  auto* mgr = leveleditmgr.get();
  auto* layer = Layer();
  if (!mgr || !layer) return;
  gameObject()->SetParent(layer, true);
  if (auto* holder = mgr->Center->parent()) holder->SetParent(layer, true);
  mgr->Center->SetAsFirstSibling();
  mgr->Top->SetParent(layer->parent(), true);
  // Drawn above the bar it now lies over.
  ToFront(gameObject());
  SetHand(Plus(transform().position(), Units(2, 0)), 45);
  SetBubble(Plus(mgr->Top->transform().position(), Units(0, -3.5f)), "按住可以移动", gameObject());
  ToFront(guidePanelObj.get());
  ToFront(layer);
  if (mgr->Top->childCount() > 0)
    if (auto* b = mgr->Top->GetChild(0)->GetComponent<engine::Button>()) b->onClick.Clear();
}

void GuidePanel::Guide3To4() {
  auto* mgr = leveleditmgr.get();
  auto* layer = Layer();
  if (!mgr || !layer) return;
  mgr->Top->SetParent(layer, true);
  SetHand(Plus(mgr->Top->transform().position(), Units(2, 0)), 0);
  mgr->Top->SetAsFirstSibling();
  ToFront(layer);
}

// Turn stage: Center with the placed fragment goes into the layer and stays lit, while Top and
// Drag move out beneath it.
void GuidePanel::Guide4To5() {
  auto* mgr = leveleditmgr.get();
  auto* layer = Layer();
  if (!mgr || !layer) return;
  mgr->Top->SetParent(layer->parent(), true);
  mgr->Center->SetParent(layer, true);
  mgr->Drag->SetParent(layer->parent(), true);
  if (auto* img = gameObject()->GetComponent<engine::Image>()) img->SetColor({1, 1, 1, 1});
  // The hand points at the rotate control that the bubble asks for.
  engine::Vec3 at = gameObject()->childCount() > 0 ? gameObject()->GetChild(0)->transform().position() : transform().position();
  SetHand(Plus(at, Units(0.1f, -0.4f)), 0);  // the fingertip just under the control
  SetBubble(Plus(mgr->Top->transform().position(), Units(0, -4)), "试着调整位置",
            gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : gameObject());
  ToFront(layer);
  ToFront(guidePanelObj.get());
}

// Runs on the first tap of the rotate control. The bubble goes, and the containers and the
// fragment join the layer so that they are lit together.
void GuidePanel::Guide5To6() {
  auto* mgr = leveleditmgr.get();
  auto* layer = Layer();
  if (guidePanelObj && guidePanelObj->childCount() > 1) guidePanelObj->GetChild(1)->SetActive(false);
  if (!mgr || !layer) return;
  mgr->Top->SetParent(layer, true);
  gameObject()->SetParent(layer, true);
  mgr->Center->SetParent(layer, true);
  mgr->Drag->SetParent(layer, true);
  if (auto* img = gameObject()->GetComponent<engine::Image>()) img->SetColor({1, 1, 1, 1});
  ToFront(layer);
  ToFront(guidePanelObj.get());
}

}  // namespace PuzzleGame::Scripts
