// The touch mask: opened and closed by the mask event of the interface bus.
#include "lobby/Panel/RayMaskPanel.h"

#include "core/Events.h"
#include "core/ZefGL.h"

namespace Hall::Scripts {

using Core::ZefGL;

void RayMaskPanel::OnInit() {
  BasePanel::OnInit();
  if (subs_.empty()) subs_.On(Core::Bus::UI, Core::EGlobal::SetActive_RayMaskPanel, this, &RayMaskPanel::SetActive_RayMaskPanel);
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
  subs_.Clear();
}

}  // namespace Hall::Scripts
