// Corrects a released card so that its nearest marker point meets the nearest one of another card.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace TangramDemo::Scripts {

class Card;

class CardMgr : public engine::Component {
 public:
  std::vector<engine::Ref<Card>> allCard;
  // The marker points of every card, in card order.
  std::vector<engine::Ref<engine::GameObject>> allMonitorPoint() const;

  void OnInit();
  void OnCardDragEnd(Card* card);
  std::string TypeName() const override { return "CardMgr"; }

 protected:
  void OnDestroy() override;

 private:
  int subscription_ = 0;
};

}  // namespace TangramDemo::Scripts
