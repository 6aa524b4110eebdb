// The panel that ends a lost level: play again or return to the lobby.
#pragma once
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/tween.h"
#include "engine/ui/selectable.h"

namespace Hall::Scripts {

class FailPanel : public Core::BasePanel {
 public:
  engine::Ref<engine::Button> btnRestart;
  engine::Ref<engine::Button> btnReturnHall;
  // Elements FadeTo0 clears (texts keep their colour, images turn clear white).
  std::vector<engine::Ref<engine::GameObject>> obj;

  void OnInit() override;
  // Restarts the entrance animation of the panel and of its first child from their beginning.
  void PlayAnim();
  void FadeTo0();
  std::string TypeName() const override { return "FailPanel"; }

  // The entrance: the backdrop fades in while the window pops up from a smaller scale.
  static constexpr float kFadeInDuration = 0.25f;
  static constexpr float kPopDuration = 0.4f;
  static constexpr float kPopFromScale = 0.6f;

 private:
  void OnBtnRestartClick();
  void OnBtnReturnHallClick();
  void BuildEntrance();

  engine::TweenPtr panelAnim_;
  engine::TweenPtr childAnim_;
};

}  // namespace Hall::Scripts
