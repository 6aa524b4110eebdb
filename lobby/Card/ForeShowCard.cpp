// The teaser icon: its picture and its flight onto the game card once its stage opens.
#include "lobby/Card/ForeShowCard.h"

#include "core/Events.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "lobby/View/LobbyArt.h"

namespace Hall::Scripts {

void ForeShowCard::OnInit(int stageID, const std::string& sceneName, engine::GameObject* target, float duration) {
  belongStageID = stageID;
  unlockDuration = duration;
  foreShowTarget = target;
  gameObject()->SetActive(true);
  if (auto* img = imgIcon.get()) img->SetSprite(Art::Sprite("Sprite/Hall/Hall_Idle_" + sceneName));
  regs_.Clear();
  regs_.On(Core::Bus::UI, Core::EHall::OnScrollDone, this, &ForeShowCard::OnScrollDone);
}

void ForeShowCard::OnScrollDone(const Core::Payload& obj) {
  if (obj.Get<0, int>() != belongStageID) return;
  engine::GameObject* go = gameObject();
  // Out of the icon row (whose layout would hold it in place) so that it can travel.
  if (auto* p = go->parent(); p && p->parent()) go->SetParent(p->parent(), true);
  if (auto* target = foreShowTarget.get()) engine::DOMove(go, target->transform().position(), unlockDuration);
}

void ForeShowCard::OnDestroy() { regs_.Clear(); }

}  // namespace Hall::Scripts
