// A fragment of the bar: dragged onto the figure, snapped to the slot under the finger, turned in
// 45° steps by its rotate control; it pushes aside a fragment lying where it lands. In the level
// editor the same component moves slots and snaps them to each other's markers.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scheduler.h"
#include "engine/ui/event_handlers.h"
#include "engine/world2d/collider2d.h"

namespace engine {
class GameObject;
}

namespace PuzzleGame::Scripts {

class LevelEditMgr;
class PuzzleView;

class Frament : public engine::Component,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler,
                public engine::ITriggerHandler2D {
 public:
  engine::Vec3 offset;
  engine::Vec2 OldPivot{0.5f, 0.5f};
  engine::Transform* rectTransform = nullptr;
  bool isInBlackRect = false;
  std::vector<engine::RaycastResult> raycastResults;
  engine::Ref<LevelEditMgr> leveleditmgr;
  engine::Vec3 OldPos;
  engine::Ref<engine::GameObject> oldParent;
  int OldIndex = 0;
  engine::Vec2 OldSize;
  engine::Vec2 OldScale{1, 1};
  engine::Ref<PuzzleView> puzzleview;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  void FramentMove(const engine::PointerEventData& e);
  void TakeFrament(double time);
  void BackPlacementBar(double time);
  // Every element under a screen point (canvas space), into raycastResults; false when none.
  bool Raycast(engine::Vec2 canvasPoint);
  void RotateFragment();
  void BeginCheckBlackCount();
  void FangZhi();
  // Straight back to the end of the bar at bar size (pushed aside, or cleared for a hint).
  void SendToBar();
  // The rotate control stays upright whatever the fragment's angle.
  void KeepControlUpright();
  bool editMode() const;
  // Whether its collider overlaps another of the level's colliders at this moment.
  bool OverlapsAnyNow() const;

  std::string TypeName() const override { return "Frament"; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::GameObject* Container() const;
  bool InContainer(const char* name) const;
  std::vector<engine::Ref<engine::GameObject>> OwnPoints() const;
  engine::TaskId editTurn_ = 0;
};

// The pointer's screen position (reference pixels, y down) lies strictly inside the screen.
bool PointerInsideScreen(engine::Vec2 canvasPoint);
bool PointerOutsideScreen(engine::Vec2 canvasPoint);
// The parent's name of an object ("" without one).
const std::string& ParentName(const engine::GameObject* go);

}  // namespace PuzzleGame::Scripts
