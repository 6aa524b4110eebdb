// The touch mask: opened and closed by the mask event of the interface bus.
#include "lobby/Panel/RayMaskPanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"

namespace Hall::Scripts {

using Core::ZefGL;

void RayMaskPanel::OnInit() {
  BasePanel::OnInit();
  if (registered_) return;
  registered_ = true;
  ZefGL::UI().RegHandler(Core::EGlobal::SetActive_RayMaskPanel, Core::Handler::Of(this, &RayMaskPanel::SetActive_RayMaskPanel));
}

void RayMaskPanel::SetActive_RayMaskPanel(const Core::Payload& obj) {
  if (obj.Get<0, bool>()) {
    OnOpen();
    // Above every panel opened after it.
    gameObject()->SetAsLastSibling();
  } else {
    OnClose();
  }
}

void RayMaskPanel::OnDestroy() {
  BasePanel::OnDestroy();
  if (!registered_ || !ZefGL::Created()) return;
  registered_ = false;
  ZefGL::UI().UnRegHandler(Core::EGlobal::SetActive_RayMaskPanel, Core::Handler::Of(this, &RayMaskPanel::SetActive_RayMaskPanel));
}

}  // namespace Hall::Scripts
