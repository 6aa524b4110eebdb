// The device helpers of the maker's SDK: vibration.
#pragma once

namespace ZefSDK {

class CommonUtils {
 public:
  // Vibrates for the given milliseconds; nothing without the SDK.
  static void Vibrator(int millisecond);
};

}  // namespace ZefSDK
