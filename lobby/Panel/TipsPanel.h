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
  // A toast is at least the template's size and grows to its tip: wider up to kMaxWidth, then
  // taller, its text kept kPadX from the rounded ends and kPadY from the top and bottom.
  static constexpr float kMaxWidth = 1000.f;
  static constexpr float kPadX = 56.f, kPadY = 20.f;
};

}  // namespace Hall::Scripts
