// A teaser icon on a locked stage's cover; when its stage opens it flies onto its game card.
#pragma once
#include <string>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/ui/image.h"
#include "core/Subscriptions.h"

namespace Hall::Scripts {

class ForeShowCard : public engine::Component {
 public:
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::GameObject> foreShowTarget;  // the game card this icon flies to
  int belongStageID = 0;
  float unlockDuration = 0.5f;

  void OnInit(int stageID, const std::string& sceneName, engine::GameObject* target, float unlockDuration);
  // (int stage id): the list has scrolled to the stage being opened.
  void OnScrollDone(const Core::Payload& obj);
  std::string TypeName() const override { return "ForeShowCard"; }

 protected:
  void OnDestroy() override;

 private:
  Core::Subscriptions regs_;
};

}  // namespace Hall::Scripts
