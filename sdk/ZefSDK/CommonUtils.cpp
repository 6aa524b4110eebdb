/*
 * Passes a vibration request to the SDK's Java class and drops it when that class is absent.
 */
#include "sdk/ZefSDK/CommonUtils.h"

#include "engine/sdk_bridge.h"

namespace ZefSDK {

void CommonUtils::Vibrator(int millisecond) {
  engine::AndroidJavaClass cls("com.lumora.tools.CommonUtils");
  if (!cls.Exists()) return;
  cls.CallStatic("vibrator", {millisecond});
}

}  // namespace ZefSDK
