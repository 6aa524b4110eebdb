// Pointer event data and the handler interfaces components implement to receive taps and drags.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
};

// Positions are in canvas space (reference pixels, origin at the centre, y up).
struct PointerEventData {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;
  Ref<GameObject> pointerPress;    // the object that takes the tap
  Ref<GameObject> pointerDrag;     // the object that takes the drag
  Ref<GameObject> pointerCurrentRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  Vec2 scrollDelta;  // mouse wheel notches (y > 0: away from the user)
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The mouse wheel over an element (after the ray cast, so a mask above it takes the wheel too).
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace engine
