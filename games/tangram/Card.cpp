#include "games/tangram/Card.h"

#include <functional>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "games/tangram/GameMgr.h"
#include "games/tangram/UIMgr.h"

namespace TangramDemo::Scripts {

void Card::OnInit() {
  _rectTransform = &transform();
  // Pointer input arrives in the canvas's reference space already (the window letterboxes into it),
  // so the factor is the canvas's reference width over the width the pointer is measured in.
  float reference = engine::Canvas::kWidth;
  if (auto* ui = UIMgr::Ins) reference = ui->ReferenceResolution().x;
  screenWidthScale = reference / engine::Canvas::kWidth;
  // Only leaf objects are markers: a group under "AllMonitorPoint" just holds them.
  allMonitorPoint.clear();
  if (auto* root = gameObject()->Find("AllMonitorPoint")) {
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
      for (auto& child : go->children()) {
        if (!child->activeSelf()) continue;
        if (child->childCount() == 0)
          allMonitorPoint.emplace_back(child.get());
        else
          walk(child.get());
      }
    };
    walk(root);
  }
  if (auto* img = GetComponent<engine::Image>()) img->SetAlphaHitTestMinimumThreshold(0.5f);
}

void Card::OnBeginDrag(engine::PointerEventData&) {
  // The piece in hand is drawn above the others.
  gameObject()->SetAsLastSibling();
}

void Card::OnDrag(engine::PointerEventData& e) {
  if (!_rectTransform) return;
  // Pointer events carry canvas-space positions (y up), so the delta only needs the scale.
  const engine::Vec2 move{e.delta.x * screenWidthScale, e.delta.y * screenWidthScale};
  _rectTransform->SetAnchoredPosition(_rectTransform->anchoredPosition() + move);
}

void Card::OnEndDrag(engine::PointerEventData&) {
  engine::Log::Info("OnEndDrag");
  if (auto* mgr = GameMgr::Ins) mgr->OnCardDragEnd.Invoke(this);
}

}  // namespace TangramDemo::Scripts
