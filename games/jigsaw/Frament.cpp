/*
 * Moves a fragment between the parents named Bottom, Drag and Center, and reads its state from the
 * parent's name. A drag puts it under Drag a frame after it begins, a drop over a child of Top
 * puts it under Center, and a drop that touches nothing returns it to Bottom. The trigger
 * callbacks finish a drop once the finger is up: they push away a fragment lying there and settle
 * this one with a frozen body. isInBlackRect carries contact from the physics steps to the drag
 * events, while the manager's already and isDrage tell which fragment moved last and whether it is
 * still held.
 */
#include "games/jigsaw/Frament.h"

#include <cmath>

#include "core/AudioMgr.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "engine/world2d/physics2d.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/PuzzleView.h"

namespace PuzzleGame::Scripts {

namespace {

// Static, so ParentName can return a reference even when there is no parent.
const std::string kEmpty;

void PlayClick() { Core::ZefGL::AudioMgr().PlayEffectAudio("Click", 1); }

engine::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Image>() : nullptr; }

// Even a time of 0 waits one frame, so the caller finishes its own work before fn runs. fn is
// taken by value to stay alive in the coroutine across the wait.
engine::Routine After(double time, std::function<void()> fn) {
  if (time <= 0) co_await engine::NextFrame();
  else co_await engine::WaitForSeconds(time);
  fn();
}

}  // namespace

const std::string& ParentName(const engine::GameObject* go) {
  return go && go->parent() ? go->parent()->name() : kEmpty;
}

bool PointerInsideScreen(engine::Vec2 canvasPoint) {
  engine::Vec2 s = engine::UISystem::CanvasToScreen(canvasPoint);
  return s.x > 0 && s.x < engine::gfx::Renderer::kReferenceWidth && s.y > 0 && s.y < engine::gfx::Renderer::kReferenceHeight;
}

// Not the exact opposite of PointerInsideScreen: a point right on the edge, such as x = 0, is
// neither inside nor outside.
bool PointerOutsideScreen(engine::Vec2 canvasPoint) {
  engine::Vec2 s = engine::UISystem::CanvasToScreen(canvasPoint);
  return s.x < 0 || s.x > engine::gfx::Renderer::kReferenceWidth || s.y < 0 || s.y > engine::gfx::Renderer::kReferenceHeight;
}

void Frament::Awake() {
  rectTransform = &transform();
  if (!leveleditmgr) leveleditmgr = LevelEditMgr::instance;
}

// Without a manager the active scene's name decides.
bool Frament::editMode() const {
  if (auto* m = leveleditmgr.get()) return m->editMode;
  return engine::World::HasCurrent() && engine::World::Current().activeScene() == "levelEdit";
}

engine::GameObject* Frament::Container() const { return gameObject()->parent(); }

bool Frament::InContainer(const char* name) const { return ParentName(gameObject()) == name; }

// The markers are the children of the second child; the first child is the rotate control. With
// fewer than two children the list is empty.
std::vector<engine::Ref<engine::GameObject>> Frament::OwnPoints() const {
  std::vector<engine::Ref<engine::GameObject>> out;
  if (gameObject()->childCount() > 1)
    for (auto& p : gameObject()->GetChild(1)->children()) out.emplace_back(p.get());
  return out;
}

void Frament::KeepControlUpright() {
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->transform().SetEulerAngles({0, 0, 0});
}

void Frament::Start() {
  if (!puzzleview) puzzleview = PuzzleView::instance;
  auto* mgr = leveleditmgr.get();
  if (mgr) {
    auto own = OwnPoints();
    // Takes this object's own markers out of the shared list, comparing by identity, so that the
    // list keeps the markers of others.
    std::erase_if(mgr->AllFramentPointsPos, [&](const engine::Ref<engine::GameObject>& p) {
      for (auto& o : own)
        if (o.get() == p.get()) return true;
      return false;
    });
    // A fragment whose slot is switched off in this level hides too; the last test keeps a slot
    // that carries this component from judging itself.
    if (auto* slot = FindSlot(*mgr, gameObject()->name()); slot && !slot->activeSelf() && slot != gameObject())
      gameObject()->SetActive(false);
  }
  OldSize = transform().sizeDelta();
  OldScale = transform().localScale().xy();
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(editMode());
  if (auto* img = ImageOf(gameObject())) img->SetAlphaHitTestMinimumThreshold(0.5f);
  if (InContainer("Bottom")) {
    // Saved before the pivot is centred below, because OnEndDrag needs the original pivot to line
    // the fragment up with its slot.
    OldPivot = transform().pivot();
    engine::Vec3 e = transform().localEulerAngles();
    // The starting turn is a whole number of turn steps away from the original angle, so it stays
    // on the grid that RotateFragment moves along.
    e.z += Rules::kTurnStep * static_cast<float>(Core::Util::Random(1, 9));
    transform().SetLocalEulerAngles(e);
    KeepControlUpright();
    transform().SetPivot({0.5f, 0.5f});
  }
}

bool Frament::Raycast(engine::Vec2 canvasPoint) {
  raycastResults = engine::UISystem::Current().RaycastAll(canvasPoint);
  return !raycastResults.empty();
}

void Frament::OnBeginDrag(engine::PointerEventData& e) {
  isInBlackRect = false;
  engine::Vec3 p = transform().position();
  // The distance from finger to fragment is kept so that it does not jump: held at (310, 190)
  // while lying at (300, 200), the offset is (-10, 10), and a finger at (400, 100) puts it at
  // (390, 110).
  offset = {p.x - e.position.x, p.y - e.position.y, 0};
  if (InContainer("Bottom")) {
    OldIndex = gameObject()->GetSiblingIndex();
    // Zero means "not from the board"; the trigger code and the slot lookup below test for it.
    OldPos = {};
  }
  // The move to Drag happens a frame later, so oldParent and the container tests below still see
  // where the drag started.
  TakeFrament(0);
  oldParent = Container();
  if (InContainer("Center") || InContainer("Drag")) OldPos = transform().position();
  if (editMode()) return;
  if (!InContainer("Top") && PointerInsideScreen(e.position) && Raycast(e.position)) {
    // Settling on a slot switches that slot's collider off. When a fragment is lifted from the
    // board, the slot under the finger gets its collider back so that it can be touched again.
    for (auto& hit : raycastResults)
      if (hit.gameObject && ParentName(hit.gameObject) == "Top" && !(OldPos == engine::Vec3{}))
        if (auto* c = hit.gameObject->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
  }
}

void Frament::TakeFrament(double time) {
  engine::World::Current().scheduler().StartRoutine(this, After(time, [this] {
    auto* mgr = leveleditmgr.get();
    if (editMode() || !mgr || InContainer("Top")) return;
    gameObject()->SetParent(mgr->Drag.get(), true);
    auto* mine = ImageOf(gameObject());
    if (!mine || !mine->sprite()) return;
    for (auto& slot : mgr->Top->children()) {
      auto* img = ImageOf(slot.get());
      // The slot is matched by picture, not by name, and the fragment takes its size and scale,
      // since bar size differs from board size. If several slots share the picture, the last one's
      // size stays.
      if (img && img->sprite() && img->sprite()->path == mine->sprite()->path) {
        transform().SetSizeDelta(slot->transform().sizeDelta());
        engine::Vec3 s = slot->transform().localScale();
        transform().SetLocalScale({s.x, s.y, transform().localScale().z});
      }
    }
  }));
}

void Frament::OnDrag(engine::PointerEventData& e) {
  if (InContainer("Top") && !editMode()) return;
  FramentMove(e);
}

void Frament::FramentMove(const engine::PointerEventData& e) {
  transform().SetPosition({e.position.x + offset.x, e.position.y + offset.y, transform().position().z});
  if (!editMode())
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) {
      // The body marks a settled fragment. Removing it and making the collider a trigger again
      // lets OnTriggerStay2D settle the fragment afresh after the next drop.
      engine::GameObject::DestroyImmediate(body);
      if (auto* c = gameObject()->GetComponent<engine::Collider2D>()) c->isTrigger = true;
    }
  if (auto* mgr = leveleditmgr.get()) {
    mgr->already = gameObject();
    mgr->isDrage = true;
  }
}

void Frament::OnEndDrag(engine::PointerEventData& e) {
  auto* mgr = leveleditmgr.get();
  // Lowered before anything else, because OnTriggerStay2D only raises isInBlackRect while a drag
  // is on and leaves pushing and settling until it ends.
  if (mgr) mgr->isDrage = false;
  if (editMode()) {
    FangZhi();
    engine::Log::Info("结束拖拽");
    return;
  }
  if (!mgr) return;
  if (!InContainer("Top") && PointerInsideScreen(e.position) && Raycast(e.position)) {
    engine::GameObject* boardHit = nullptr;
    // Looks for another fragment already lying under the finger; if there is one, the slot's
    // collider is left as it is.
    for (auto& hit : raycastResults)
      if (hit.gameObject && hit.gameObject != gameObject() && ParentName(hit.gameObject) == "Center") boardHit = hit.gameObject;
    for (auto& hit : raycastResults) {
      if (!hit.gameObject || ParentName(hit.gameObject) != "Top") continue;
      engine::GameObject* slot = hit.gameObject;
      if (!boardHit)
        if (auto* c = slot->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
      // The pivot must be restored before the position is set, since the position places the pivot
      // point; the other order would shift the picture off the slot.
      transform().SetPivot(OldPivot);
      isInBlackRect = true;
      transform().SetPosition(slot->transform().position());
      if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
      KeepControlUpright();
      PlayClick();
      gameObject()->SetParent(mgr->Center.get(), true);
      if (auto* view = puzzleview.get()) {
        view->UpdateAlaredtBlackRect();
        view->StartCount(this, [view] { view->UpdateAlaredtBlackRect(); });
      }
      return;
    }
  }
  if (PointerOutsideScreen(e.position)) BackPlacementBar(0);
  // The flag is as old as the last physics step; a quick flick may have left everything since.
  if (isInBlackRect) isInBlackRect = OverlapsAnyNow();
  if ((InContainer("Drag") || InContainer("Center")) && !isInBlackRect) BackPlacementBar(0);
}

bool Frament::OverlapsAnyNow() const {
  auto* mgr = leveleditmgr.get();
  auto* mine = gameObject()->GetComponent<engine::Collider2D>();
  // A missing or disabled collider counts as no overlap, which makes OnEndDrag send the fragment
  // back to the bar.
  if (!mgr || !mine || !mine->isActiveAndEnabled()) return false;
  const auto corners = mine->WorldCorners();
  for (auto* other : mgr->gameObject()->GetComponentsInChildren<engine::Collider2D>()) {
    if (other == mine || !other->isActiveAndEnabled()) continue;
    if (!mine->isTrigger && !other->isTrigger) continue;  // only trigger pairs touch
    if (engine::Physics2D::QuadsOverlap(corners, other->WorldCorners())) return true;
  }
  return false;
}

void Frament::OnTriggerStay2D(engine::Collider2D* other) {
  if (InContainer("Top") || !other) return;
  isInBlackRect = true;
  auto* mgr = leveleditmgr.get();
  if (!mgr || mgr->isDrage || editMode()) return;
  engine::GameObject* otherGo = other->gameObject();
  // Only the fragment moved last may push; otherwise two overlapping fragments would each push the
  // other.
  if (ParentName(otherGo) == "Center" && (InContainer("Center") || InContainer("Drag")) &&
      mgr->already.get() == gameObject()) {
    if (auto* pushed = otherGo->GetComponent<Frament>()) {
      // A fragment that came from the bar sends the other one there. One that came from the board
      // swaps places: dragged from A onto a fragment at B, it stays at B and the other goes to A.
      if (oldParent.get() == mgr->Bottom.get()) pushed->SendToBar();
      else otherGo->transform().SetPosition(OldPos);
      // The count of the drop ran before this push; count the board as it now lies.
      if (auto* view = puzzleview.get()) view->StartCount(this, [view] { view->UpdateAlaredtBlackRect(); });
    }
  }
  // Runs once per drop, because the body added here makes the test fail until FramentMove removes
  // it. The collider stops being a trigger, and the frozen body without gravity holds the fragment
  // still.
  if (InContainer("Center") && !gameObject()->GetComponent<engine::Rigidbody2D>()) {
    if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
    if (auto* c = gameObject()->GetComponent<engine::Collider2D>()) c->isTrigger = false;
    auto* body = gameObject()->AddComponent<engine::Rigidbody2D>();
    body->constraints = engine::RigidbodyConstraints2D::FreezeAll;
    body->gravityScale = 0;
    if (ParentName(otherGo) == "Top") other->SetEnabled(false);
    if (OldPos == engine::Vec3{}) OldPos = transform().position();
  }
  if (otherGo->name() == "Bottom" && InContainer("Drag")) BackPlacementBar(0);
}

// Leaving one collider clears the flag even if another is still touched; the next OnTriggerStay2D
// raises it again.
void Frament::OnTriggerExit2D(engine::Collider2D*) { isInBlackRect = false; }

void Frament::SendToBar() {
  auto* mgr = leveleditmgr.get();
  if (!mgr) return;
  gameObject()->SetParent(mgr->Bottom.get(), true);
  gameObject()->SetAsLastSibling();
  transform().SetSizeDelta(OldSize);
  transform().SetLocalScale({OldScale.x, OldScale.y, 1});
  transform().SetPivot({0.5f, 0.5f});
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
  OldPos = {};
}

void Frament::BackPlacementBar(double time) {
  engine::World::Current().scheduler().StartRoutine(this, After(time, [this] {
    auto* mgr = leveleditmgr.get();
    if (!mgr) return;
    if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
    gameObject()->SetParent(mgr->Bottom.get(), true);
    // The count already includes this fragment, so the last valid index is one less: with OldIndex
    // 5 and 3 children in the bar, it goes to index 2.
    gameObject()->SetSiblingIndex(std::min(OldIndex, mgr->Bottom->childCount() - 1));
    transform().SetSizeDelta(OldSize);
    transform().SetLocalScale({OldScale.x, OldScale.y, 1});
    transform().SetPivot({0.5f, 0.5f});
    OldPos = {};
    PlayClick();
  }));
}

void Frament::RotateFragment() {
  if (editMode()) {
    // editTurn_ covers the short wait before the tween exists, so a second tap in that gap does
    // not start another turn.
    if (engine::DOTween::IsTweening(gameObject()) || editTurn_) return;
    editTurn_ = engine::World::Current().scheduler().After(this, 0.05, [this] {
      editTurn_ = 0;
      engine::Vec3 e = transform().localEulerAngles();
      engine::DOLocalRotate(gameObject(), {e.x, e.y, Rules::TurnedOnce(e.z)}, 0.1f)->OnComplete([this] { BeginCheckBlackCount(); });
      if (gameObject()->childCount() > 0)
        engine::DORotate(gameObject()->GetChild(0), {0, 0, 0}, 0.1f)->OnUpdate([this] { KeepControlUpright(); });
    });
    return;
  }
  auto* view = puzzleview.get();
  if (engine::DOTween::IsTweening(gameObject()) || (view && view->isCheck)) return;
  // Drops waits still pending from TakeFrament or BackPlacementBar, which could otherwise move the
  // fragment to another parent after this turn.
  engine::World::Current().scheduler().StopAllRoutines(this);
  engine::Vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, Rules::TurnedOnce(e.z)});
  KeepControlUpright();
  if (auto* mgr = leveleditmgr.get(); mgr && !InContainer("Center")) gameObject()->SetParent(mgr->Center.get(), true);
  BeginCheckBlackCount();
  PlayClick();
}

void Frament::BeginCheckBlackCount() {
  auto* view = puzzleview.get();
  auto* mgr = leveleditmgr.get();
  if (!view || !mgr) return;
  view->UpdateAlaredtBlackRect();
  // The count starts here only once the bar is empty. isCheck is raised first, and while it is up
  // RotateFragment ignores taps.
  if (mgr->Bottom->childCount() == 0) {
    view->isCheck = true;
    view->StartCount(this, [view] { view->UpdateAlaredtBlackRect(); });
  }
}

void Frament::FangZhi() {
  auto* mgr = leveleditmgr.get();
  if (!mgr) return;
  mgr->GetAllPoints();
  auto own = OwnPoints();
  std::vector<engine::Vec3> mine, others;
  for (auto& p : own)
    if (p) mine.push_back(p->transform().position());
  for (auto& q : mgr->AllFramentPointsPos) {
    bool isOwn = false;
    // Own markers are left out, as each would otherwise find itself at distance 0 and win the
    // nearest-pair search.
    for (auto& p : own) isOwn = isOwn || p.get() == q.get();
    if (!isOwn && q) others.push_back(q->transform().position());
  }
  Rules::NearestPair best = Rules::FindNearestPair(mine, others);
  float gap = ChangeStyle::cs ? ChangeStyle::cs->OffsetNum : 0;
  // A negative index means no pair was found; a pair at or beyond the limit leaves the object
  // where it was dropped.
  if (best.own < 0 || best.distance >= Rules::kEditSnapLimit) return;
  engine::Vec3 d = Rules::EditorGap(best.offset, gap);
  engine::Vec3 p = transform().position();
  transform().SetPosition({p.x + d.x, p.y + d.y, p.z + d.z});
}

}  // namespace PuzzleGame::Scripts
