// What the jigsaw asks of the lobby's in-level button bar, kept in one place.
#pragma once

namespace PuzzleGame::Scripts::LobbyLink {

void OpenButtonBar();
// All four buttons usable (true) or not (false).
void SetButtonsInteractable(bool on);

}  // namespace PuzzleGame::Scripts::LobbyLink
