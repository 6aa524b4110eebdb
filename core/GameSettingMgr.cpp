/*
 * Stops and restarts the current world's game time; pauses do not nest, so one Resume ends them
 * all.
 */
#include "core/GameSettingMgr.h"

#include "engine/world.h"

namespace Core {

void GameSettingMgr::Pause() { engine::World::Current().time().timeScale = 0; }
void GameSettingMgr::Resume() { engine::World::Current().time().timeScale = 1; }

}  // namespace Core
