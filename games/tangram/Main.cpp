#include "games/tangram/Main.h"

#include "games/tangram/GameMgr.h"
#include "games/tangram/UIMgr.h"

namespace TangramDemo::Scripts {

void Main::Awake() {
  // A free board: no entry parameter, no level.
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload{});
  if (auto* u = uiMgr.get()) u->OnInit();
}

}  // namespace TangramDemo::Scripts
