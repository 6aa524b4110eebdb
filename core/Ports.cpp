/*
 * Keeps one process-wide pointer to the lobby port, null until Install, and never deletes it.
 */
#include "core/Ports.h"

namespace Core {
namespace {
LobbyPort*& Slot() {
  static LobbyPort* port = nullptr;
  return port;
}
}  // namespace

void Lobby::Install(LobbyPort* port) { Slot() = port; }
// A port already replaced leaves its successor installed.
void Lobby::Uninstall(LobbyPort* port) {
  if (Slot() == port) Slot() = nullptr;
}
LobbyPort* Lobby::Port() { return Slot(); }

}  // namespace Core
