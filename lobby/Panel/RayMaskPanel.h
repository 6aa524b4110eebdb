// The touch mask: a full-screen element that swallows every touch while shown.
#pragma once
#include <string>

#include "core/Subscriptions.h"
#include "core/BasePanel.h"
#include "core/EventSys.h"

namespace Hall::Scripts {

class RayMaskPanel : public Core::BasePanel {
 public:
  void OnInit() override;
  std::string TypeName() const override { return "RayMaskPanel"; }

 protected:
  void OnDestroy() override;

 private:
  // (bool show): one shown-or-hidden state, the last message wins.
  void SetActive_RayMaskPanel(const Core::Payload& obj);
  Core::Subscriptions subs_;
};

}  // namespace Hall::Scripts
