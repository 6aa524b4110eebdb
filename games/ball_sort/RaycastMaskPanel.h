// The ball-sort game's own tap blocker: covers the board while a ball rises.
#pragma once
#include "core/BasePanel.h"

namespace ShiGuanGame::Scripts {

class RaycastMaskPanel : public Core::BasePanel {};

}  // namespace ShiGuanGame::Scripts
