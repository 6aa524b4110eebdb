// One tangram piece on the free board: follows the pointer while dragged and asks the card manager
// to correct it when released.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Transform;
}

namespace TangramDemo::Scripts {

class Card : public engine::Component,
             public engine::IBeginDragHandler,
             public engine::IDragHandler,
             public engine::IEndDragHandler {
 public:
  engine::Transform* _rectTransform = nullptr;
  // Canvas units per pointer unit, so a drag follows the finger at any window size.
  float screenWidthScale = 1;
  std::vector<engine::Ref<engine::GameObject>> allMonitorPoint;

  void OnInit();
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  std::string TypeName() const override { return "Card"; }
};

}  // namespace TangramDemo::Scripts
