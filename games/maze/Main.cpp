/*
 * Starts the game manager first and the UI manager second, skipping a reference that is empty.
 */
#include "games/maze/Main.h"

#include "games/maze/GameMgr.h"
#include "games/maze/UIMgr.h"

namespace Labyrinth::Scripts {

void Main::Awake() {
  if (auto* m = gameMgr.get()) m->OnInit(Core::Payload::Of(std::string("Labyrinth")));
  if (auto* u = uiMgr.get()) u->OnInit();
}

}  // namespace Labyrinth::Scripts
