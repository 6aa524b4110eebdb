// The device's current activity and application context, through the Android bridge.
#pragma once
#include <memory>

#include "engine/sdk_bridge.h"

namespace ZefSDK {

class AndroidManager {
 public:
  // The player activity (static field "currentActivity" of com.unity3d.player.UnityPlayer); null off a device.
  static std::shared_ptr<engine::AndroidJavaObject> GetActivity();
  // "getApplicationContext" of the activity; null off a device.
  static std::shared_ptr<engine::AndroidJavaObject> GetContext();
};

}  // namespace ZefSDK
