/*
 * Passes both calls straight to Core::Lobby and holds no state of its own.
 */
#include "games/jigsaw/LobbyLink.h"

#include "core/Ports.h"

namespace PuzzleGame::Scripts::LobbyLink {

void OpenButtonBar() { Core::Lobby::OpenBar(); }

void SetButtonsInteractable(bool on) { Core::Lobby::SetBarInteractable(on); }

}  // namespace PuzzleGame::Scripts::LobbyLink
