// The card container: builds the grid, deals each bout's pictures and sees a bout's targets found.
#pragma once
#include <vector>

#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

class Card;

class CardsMgr : public engine::Component {
 public:
  static constexpr double kBoutWinDelay = 0.8;  // input blocked between the last find and the bout's end

  // Makes one card from the template under the given parent (the scene builder supplies it).
  using CardFactory = Card* (*)(engine::GameObject* parent);
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  CardFactory cardTemplate = nullptr;
  std::vector<engine::Ref<Card>> allCard;
  FanPaiGame::Script::Model::LevelParamData curLevelParam;

  void OnInit();
  void RedressCellSize();
  void OnBoutStart(int boutNum);
  void OnAnswerStart();
  void OnAnswerRight(Card* rightCard);

  std::string TypeName() const override { return "CardsMgr"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  void SetMask(bool on);
  Core::Subscriptions subs_;
  bool maskRaised_ = false;  // our input block is up and its timer has not lowered it yet
};

}  // namespace FanPaiGame::Scripts
