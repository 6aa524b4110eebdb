#include "games/ball_sort/Main.h"

#include "games/ball_sort/GameMgr.h"
#include "games/ball_sort/UIMgr.h"

namespace ShiGuanGame::Scripts {

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of("ShiGuan"));
  if (auto* u = uiMgr.get()) u->Init();
}

}  // namespace ShiGuanGame::Scripts
