// The tangram board's manager: the shared game-manager base, plus the list of callbacks told when a
// card is let go.
#pragma once
#include "core/BaseGameMgr.h"
#include "engine/observable.h"

namespace TangramDemo::Scripts {

class Card;

class GameMgr : public Core::BaseGameMgr<GameMgr> {
 public:
  engine::CallbackList<Card*> OnCardDragEnd;
};

}  // namespace TangramDemo::Scripts
