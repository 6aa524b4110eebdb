// The maze's only touches of the lobby's interface: the in-level button bar.
#pragma once

namespace Labyrinth::Scripts::LobbyLink {

void BtnPanelOpen();
// All four buttons take taps again (the end of the guide).
void BtnInteractableOpen();

}  // namespace Labyrinth::Scripts::LobbyLink
