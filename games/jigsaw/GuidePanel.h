// The first level's one fragment: drags, drops and turns like any fragment and, while the level runs
// as the first-time guide, walks the pointing hand and the bubble through the guide's steps.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class GameObject;
}

namespace PuzzleGame::Scripts {

class LevelEditMgr;
class PuzzleView;

class GuidePanel : public engine::Component,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
 public:
  engine::Ref<LevelEditMgr> leveleditmgr;
  engine::Ref<engine::GameObject> guidePanelObj;  // child 0 the hand, child 1 the bubble (its child 0 the text)
  engine::Transform* FramentRt = nullptr;
  engine::Vec2 OldSize;
  engine::Ref<PuzzleView> puzzleview;
  engine::Vec3 offset;
  bool isInBlackRect = false;
  engine::Vec3 oldPos;
  std::vector<engine::RaycastResult> raycastResults;
  int guideTap = -1;  // the rotate control's listener that runs Guide5To6

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void GuideFirstTo2();
  void Guide2To3();
  void Guide3To4();
  void Guide4To5();
  void Guide5To6();
  void BackPlacementBar();
  void RotateFragment();
  void BeginCheckBlackCount();
  bool Raycast(engine::Vec2 canvasPoint);
  bool guideRunning() const { return guide_; }
  std::string TypeName() const override { return "GuidePanel"; }

 protected:
  void Start() override;

 private:
  engine::GameObject* Layer() const;
  // The bubble at `at` says `text`, its tail pointing at `about`.
  void SetBubble(engine::Vec3 at, const std::string& text, engine::GameObject* about);
  void SetHand(engine::Vec3 at, float angle);
  void ToFront(engine::GameObject* go);
  bool guide_ = false;
  bool rotating_ = false;
};

}  // namespace PuzzleGame::Scripts
