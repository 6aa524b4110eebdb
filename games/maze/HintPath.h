// The hint prop: a line along the search's route from the figure to the second junction ahead.
#pragma once
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world2d/line_renderer.h"

namespace Labyrinth::Scripts {

class Role;

class HintPath : public engine::Component {
 public:
  static constexpr int PathCornerLength = 2;
  static constexpr float kWidth = 0.15f;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<Role> role;
  engine::Vec3 hintPathEndPoint;

  void OnInit();
  void OnUseProp(const Core::Payload& payload);
  void OnMoveOneGridEnd(engine::Vec3 pos);
  std::string TypeName() const override { return "HintPath"; }

 protected:
  void OnDestroy() override;

 private:
  Core::Subscriptions subs_;
};

}  // namespace Labyrinth::Scripts
