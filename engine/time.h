// Frame time: scaled game time and unscaled real time, advanced by the frame loop.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  double time = 0;          // game time since start (scaled)
  double unscaledTime = 0;  // real time since start
  float deltaTime = 0;      // this frame, scaled
  float unscaledDeltaTime = 0;
  float timeScale = 1;      // 0 halts game-time timers, tweens and waits
  int64_t frameCount = 0;
};

}  // namespace engine
