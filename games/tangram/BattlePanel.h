// The board panel: wakes every card, then the card manager.
#pragma once
#include <vector>

#include "core/BasePanel.h"

namespace TangramDemo::Scripts {

class Card;
class CardMgr;

class BattlePanel : public Core::BasePanel {
 public:
  std::vector<engine::Ref<Card>> allCard;
  engine::Ref<CardMgr> cardMgr;
  void OnInit() override;
};

}  // namespace TangramDemo::Scripts
