#include "games/memory/Main.h"

#include "core/SceneName.h"
#include "games/memory/GameMgr.h"
#include "games/memory/UIMgr.h"

namespace FanPaiGame::Scripts {

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(Core::SceneName::FanPai));
  if (auto* u = uIMgr.get()) u->OnInit();
}

}  // namespace FanPaiGame::Scripts
