// What the layers above the framework install into it when the program starts: the game catalogue,
// the SDK's advertising/analytics service and the lobby's player models. Linked into every program
// that links the game, so tests and tools start from the same catalogue as the game.
#include "games/registry.h"
#include "lobby/Install.h"
#include "sdk/AdsMgr.h"

namespace {
const bool kInstalled = [] {
  Games::Register();
  Core::AdsMgr::Install();
  Hall::Scripts::Install();
  return true;
}();
}  // namespace
