/*
 * On waking, hands the manager its "Emoji" payload before the panels start, skipping unset
 * references.
 */
#include "games/find_emoji/Main.h"

#include "games/find_emoji/GameMgr.h"
#include "games/find_emoji/UIMgr.h"

namespace Emoji::Scripts {

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(std::string("Emoji")));
  if (auto* u = uiMgr.get()) u->OnInit();
}

}  // namespace Emoji::Scripts
