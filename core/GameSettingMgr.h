// Device settings switched at run time: vibration, and whether game time runs.
#pragma once

namespace Core {

class GameSettingMgr {
 public:
  virtual ~GameSettingMgr() = default;
  bool IsVibrator() const { return isVibrator_; }
  void SetIsVibrator(bool on) { isVibrator_ = on; }
  // Game time stops (time scale 0): timers and animations on game time halt.
  virtual void Pause();
  virtual void Resume();

 private:
  bool isVibrator_ = true;
};

}  // namespace Core
