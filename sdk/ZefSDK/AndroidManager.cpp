// Reaching the activity and the application context.
#include "sdk/ZefSDK/AndroidManager.h"

namespace ZefSDK {

// Goes from the Unity player class to its current activity and from there to the application
// context, handing null on when there is no activity.
std::shared_ptr<engine::AndroidJavaObject> AndroidManager::GetActivity() {
  engine::AndroidJavaClass player("com.unity3d.player.UnityPlayer");
  if (!player.Exists()) return nullptr;
  return player.GetStaticObject("currentActivity");
}

std::shared_ptr<engine::AndroidJavaObject> AndroidManager::GetContext() {
  auto activity = GetActivity();
  return activity ? activity->CallObject("getApplicationContext") : nullptr;
}

}  // namespace ZefSDK
