/*
 * Initialises the cards before their manager, since each card's OnInit collects the markers the
 * manager reads after a drag.
 */
#include "games/tangram/BattlePanel.h"

#include "games/tangram/Card.h"
#include "games/tangram/CardMgr.h"

namespace TangramDemo::Scripts {

void BattlePanel::OnInit() {
  Core::BasePanel::OnInit();
  for (auto& c : allCard)
    if (auto* card = c.get()) card->OnInit();
  if (auto* m = cardMgr.get()) m->OnInit();
}

}  // namespace TangramDemo::Scripts
