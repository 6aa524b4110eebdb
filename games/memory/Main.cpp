/*
 * Initialises the manager with the name "FanPai", then the interface; an unset reference skips
 * only its own step.
 */
#include "games/memory/Main.h"

#include <string>

#include "core/EventSys.h"
#include "games/memory/GameMgr.h"
#include "games/memory/UIMgr.h"

namespace FanPaiGame::Scripts {

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(std::string("FanPai")));
  if (auto* u = uIMgr.get()) u->OnInit();
}

}  // namespace FanPaiGame::Scripts
