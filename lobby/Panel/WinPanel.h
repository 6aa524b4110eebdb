// The panel that ends a won level: the celebration, then the return button slides in.
#pragma once
#include <string>

#include "core/BasePanel.h"
#include "engine/math.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_animation.h"

namespace Hall::Scripts {

class WinPanel : public Core::BasePanel {
 public:
  engine::Ref<engine::Button> ReturnHall;
  engine::Ref<engine::SkeletonAnimation> winAnimation;

  void OnInit() override;
  std::string TypeName() const override { return "WinPanel"; }

  // Where the return button slides to, and how long it takes.
  static constexpr engine::Vec3 kReturnHallTarget{0, -1060, 0};
  static constexpr float kReturnHallSlide = 0.5f;

 protected:
  // The show step, each time the panel becomes visible.
  void OnEnable() override;

 private:
  void OnReturnHallClick();
  void OnCelebrationDone();

  bool inited_ = false;
  // Where the layout put the return button; every showing slides from here.
  engine::Vec3 returnHallRest_{};
};

}  // namespace Hall::Scripts
