// The memory game's few calls into the lobby's interface, kept in one place.
#pragma once

namespace FanPaiGame::Scripts::HallLink {

// Opens the in-level button bar when the scene starts.
void OpenButtonBar();
// A level the table does not hold: back to the lobby as the bar's return would, bar and banner first.
void LeaveForMissingLevel();

}  // namespace FanPaiGame::Scripts::HallLink
