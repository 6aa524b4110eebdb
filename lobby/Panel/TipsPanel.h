// The toast panel: short tips that rise from the bottom of the screen and vanish.
#pragma once
#include <string>

#include "core/BasePanel.h"

namespace Hall::Scripts {

class TipsPanel : public Core::BasePanel {
 public:
  // The toast template (hidden); its child "Text" holds the tip.
  engine::Ref<engine::GameObject> TipsPanelObj;

  // Each call raises its own toast; several may rise at once.
  void TipsOpen(const std::string& TipsText);
  std::string TypeName() const override { return "TipsPanel"; }

  static constexpr float kRiseDuration = 2.f;
};

}  // namespace Hall::Scripts
