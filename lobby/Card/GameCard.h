// One game of a stage card: its picture, name and finished mark; a tap enters the game's level.
#pragma once
#include <string>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "core/Subscriptions.h"

namespace Hall::Scripts {

class GameCard : public engine::Component {
 public:
  engine::Ref<engine::Image> imgBG;
  engine::Ref<engine::GameObject> objFinished;
  engine::Ref<engine::Button> btnBody;
  engine::Ref<engine::Text> txtGameName;

  std::string sceneName;
  int stageID = 0;
  int curLevelIndex = 0;  // computed at the last tap

  bool IsPassed() const;
  void OnInit(int stageID, const std::string& sceneName, bool isFinish);
  std::string TypeName() const override { return "GameCard"; }

 protected:
  void OnDestroy() override;

 private:
  void UpdateStageGameCard(const Core::Payload& obj);
  void OnBtnBodyClick();

  Core::Subscriptions regs_;
  bool bound_ = false;
};

}  // namespace Hall::Scripts
