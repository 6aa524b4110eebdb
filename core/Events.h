// The event catalogue: every event enumeration with its numbers, and the game result.
//
// The numbers overlap across enumerations on purpose; the buses are chosen so that no two events in
// use share a number on one bus: ZefGL.Sys carries EGameLife and EGuide, ZefGL.UI carries EHall,
// EGlobal and EBtnPanel. The payload shape of each event is noted beside it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Core {

enum class GameResult { Win = 0, Fail = 1 };

// Reply callbacks carried by events as payload values.
using UsePropReply = std::function<void(bool)>;                     // EGameLife::OnUseProp
using SceneParamReply = std::function<void(int, std::string)>;      // EBtnPanel::GetActivitySceneParam

// Mini-game lifecycle, bus Sys.
enum class EGameLife : uint16_t {
  OnGameEnter = 1,       // (std::string scene name, int level index, int stage id)
  OnGameStart = 2,       // (the game's LevelParamData)
  OnGamePause = 3,       // none
  OnGameResume = 4,      // none
  OnGameSettlement = 5,  // none
  OnGameStop = 6,        // (GameResult)
  OnGameRestart = 7,     // none
  OnUseProp = 8,         // (UsePropReply)
  OnGameExit = 9,        // (bool true) from the button bar; none from the result panels
  End = 10,
};

// Guide steps, bus Sys.
enum class EGuide : uint16_t {
  OnOneStepStart = 10,  // (int step)
  GuideFinished = 11,   // none
  End = 12,
};

// Lobby, bus UI.
enum class EHall : uint16_t {
  OnGameWin = 1,               // (int stage id, std::string scene name)
  OnOSAScrollStart = 2,        // (int id of the stage being unlocked)
  OnScrollDone = 3,            // (int id of the stage being unlocked)
  OnForeShowCardMoveDone = 4,  // none
  UpdateStageGameCard = 5,     // (std::string scene name, int stage id)
  OnKeyFlyStart = 6,           // (callback, the key's transform, callback, int id of the stage to unlock)
  OnHallPanelOpen = 7,         // none
  temp2 = 8,
  temp3 = 9,
  StartStageUnLock = 10,
};

// Interface-wide, bus UI.
enum class EGlobal : uint16_t {
  SetActive_RayMaskPanel = 11,  // (bool show)
};

// In-level button bar, bus UI.
enum class EBtnPanel : uint16_t {
  SetInteractable_PropBtn = 12,  // never raised
  GetActivitySceneParam = 13,    // (SceneParamReply)
};

}  // namespace Core
