// What the layers above the framework install into it when the program starts: the game catalogue,
// the SDK's advertising/analytics service and the lobby's player models. Linked into every program
// that links the game, so tests and tools start from the same catalogue as the game.
#ifdef MINDLOFT_BOOT_TABLES_ONLY
#include "games/tables.h"
#else
#include "games/registry.h"
#endif
#include "lobby/Install.h"
#include "sdk/AdsMgr.h"

namespace {
const bool kInstalled = [] {
#ifdef MINDLOFT_BOOT_TABLES_ONLY
  Games::RegisterTables();  // programs that read stored data and tables, and play no game
#else
  Games::Register();
#endif
  Core::AdsMgr::Install();
  Hall::Scripts::Install();
  return true;
}();
}  // namespace
