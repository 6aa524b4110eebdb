// Util: the framework's static toolbox of numerals, random picks, conversions, formats, hashing and files.
#pragma once
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/ui/sprite.h"

namespace engine {
class GameObject;
}

namespace Core {

class Util {
 public:
  // Chinese numerals of a stage number: 10 -> 十, 101 -> 一百零一, 0 -> "". std::out_of_range for a
  // negative number or one of more than sixteen digits (beyond the 万亿 group).
  static std::string ToChinese(long long num);

  // min <= result < max (integers), min <= result <= max (floats); both through engine::Random.
  static int Random(int min, int max);
  static float Random(float min, float max);

  // One element at a position drawn with Random(0, size). std::out_of_range for an empty list.
  template <typename T>
  static T RandomGet(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("RandomGet: empty list");
    return list[static_cast<std::size_t>(Random(0, static_cast<int>(list.size())))];
  }

  // count different elements in the order drawn. Logs "输入参数错误" when count >= the list's length.
  // A list with fewer than count different elements gives all of them, in random order, rather than
  // drawing for ever.
  template <typename T>
  static std::vector<T> RandomGet(const std::vector<T>& list, int count) {
    if (count >= static_cast<int>(list.size())) engine::Log::Error("输入参数错误");
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      bool seen = false;
      for (std::size_t j = 0; j < i && !seen; ++j) seen = list[j] == list[i];
      if (!seen) ++distinct;
    }
    const std::size_t want = count <= 0 ? 0 : std::min(distinct, static_cast<std::size_t>(count));
    std::vector<T> result;
    while (result.size() < want) {
      T pick = RandomGet(list);
      bool have = false;
      for (const auto& r : result) have = have || r == pick;
      if (!have) result.push_back(std::move(pick));
    }
    return result;
  }

  // Conversions of numbers, number texts and JSON values. Int and Long take integer texts
  // (surrounding blanks and a sign allowed) and round floating values half to even; Bool takes
  // numbers, number texts and "true"/"false". std::invalid_argument for anything else,
  // std::out_of_range for a value that does not fit.
  template <typename V>
  static int Int(const V& o) {
    const long long v = ToInteger(o);
    if (v < INT32_MIN || v > INT32_MAX) throw std::out_of_range("Util.Int: " + std::to_string(v) + " does not fit");
    return static_cast<int>(v);
  }
  template <typename V>
  static long long Long(const V& o) {
    return ToInteger(o);
  }
  template <typename V>
  static bool Bool(const V& o) {
    if constexpr (std::is_arithmetic_v<V>) {
      return o != 0;
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return TextToBool(std::string_view(o));
    } else {
      static_assert(std::is_same_v<V, nlohmann::json>, "Util.Bool takes a number, a text or a JSON value");
      return JsonToBool(o);
    }
  }
  // o as a float brought to two decimals; an exact half goes to the even neighbour. "Exact half" is
  // judged on the shortest decimal text of the float (what printing it shows): 0.125f -> 0.12,
  // 0.375f -> 0.38, and 2.675f, stored as 2.67499995..., still reads "2.675" and gives 2.68.
  template <typename V>
  static float Float(const V& o) {
    if constexpr (std::is_arithmetic_v<V>) {
      return RoundTwoDecimals(static_cast<float>(o));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return RoundTwoDecimals(TextToFloat(std::string_view(o)));
    } else {
      static_assert(std::is_same_v<V, nlohmann::json>, "Util.Float takes a number, a text or a JSON value");
      return RoundTwoDecimals(JsonToFloat(o));
    }
  }
  static float RoundTwoDecimals(float value);

  // red * 65536 + green * 256 + blue of the colour's 8-bit channels; alpha is dropped.
  static int ColorToInt(const engine::Color& color);

  // Whole milliseconds since 1970-01-01 00:00:00 UTC.
  static long long GetTime();

  // MD5 as 32 lower-case hex digits: of the text's UTF-8 bytes, of a file's bytes. md5file raises
  // std::runtime_error "md5file() fail, error:" + the cause.
  static std::string md5(const std::string& source);
  static std::string md5file(const std::string& file);

  // Append content and "\n" / replace the content; the folder is created when missing. Failures
  // throw std::runtime_error (or std::filesystem::filesystem_error).
  static void WriteToFile(const std::string& filePath, const std::string& content);
  static void WriteToFileCover(const std::string& filePath, const std::string& content);
  // WriteToFileCover on a background thread (one writer, jobs in order). finishCallback runs on the
  // main thread from PumpMainThread after the file was flushed and closed; on a failure it is not
  // called and the error is logged ("WriteToFileAsync失败:" + cause), also from PumpMainThread.
  static void WriteToFileAsync(const std::string& filePath, const std::string& content,
                               std::function<void()> finishCallback);
  // Delivers what background work queued for the main thread; the frame loop calls it once per
  // frame. Returns how many were delivered.
  static std::size_t PumpMainThread();

  // Empties the folder: files are deleted (a read-only mark cleared first), subfolders emptied the
  // same way and deleted; the folder itself stays. Symbolic links are removed, never followed.
  static void DeleteFolder(const std::string& path);

  // "yyyy-MM-dd HH:mm:ss": the calendar fields as given / the time point in local time.
  static std::string DateTimeFormat(const std::tm& nDate);
  static std::string DateTimeFormat(std::chrono::system_clock::time_point nDate);

  // 59 -> 59秒, 61 -> 1分1秒, 3600 -> 1时0分0秒, 90061 -> 1天1时1分1秒.
  static std::string SecondFormatHMS(long long second);

  // length values in [0, max) from a fresh generator with an unpredictable seed; empty when length
  // or max is not positive.
  static std::vector<int> GenerateRandom(int length, int max);

  static bool IsAndroid() { return true; }
  // An 11-digit mobile number: 1, then 3 to 9, then nine digits.
  static bool IsHandset(const std::string& str_handset);

  // max(maximum, |minimum|) as a float. std::invalid_argument for an empty list.
  template <typename T>
  static float MaxAbs(const std::vector<T>& list) {
    if (list.empty()) throw std::invalid_argument("MaxAbs: empty list");
    T lo = list[0], hi = list[0];
    for (const T& v : list) {
      if (v < lo) lo = v;
      if (hi < v) hi = v;
    }
    const float a = static_cast<float>(hi), b = static_cast<float>(lo);
    return a > -b ? a : -b;
  }

  // Placeholders that only log "待补充：ShowWaitLoading" / "待补充：HideWaitLoading".
  static void ShowWaitLoading(std::function<void()> action = {});
  static void HideWaitLoading();

  // The whole text of the file; std::runtime_error when it cannot be read.
  static std::string GetFileText(const std::string& path);

  // ---- operations on the scene and the device (UtilView.cpp)
  // A short-lived tip through the lobby's tips panel.
  static void ShowTips(const std::string& msgInfo);
  // Destroys every child of go, last to first; nothing when go is absent.
  static void ClearChild(engine::GameObject* go);
  static engine::GameObject* Child(engine::GameObject* go, const std::string& subnode);
  static engine::GameObject* Peer(engine::GameObject* go, const std::string& subnode);
  // Releases unreferenced objects and unloads assets no longer in use.
  static void ClearMemory();
  // A copy made with the type's own copy (every public field copied).
  template <class T>
  static T CloneObject(const T& sampleObject) {
    return T(sampleObject);
  }
  // A picture from Base64 image data; nothing for an empty text or data that does not decode.
  static engine::SpritePtr Base64ToSprite(const std::string& nBase64String);
  static engine::SpritePtr VerticalFlipTexture(const engine::SpritePtr& texture);
  static engine::SpritePtr HorizontalFlipTexture(const engine::SpritePtr& texture);
  static bool NetAvailable();
  static bool IsWifi();
  // One 200 ms vibration when vibration is on.
  static void RightVibrator();
  // Two 70 ms vibrations 100 ms apart when vibration is on.
  static void ErrorVibrator();

 private:
  template <typename V>
  static long long ToInteger(const V& o) {
    if constexpr (std::is_same_v<V, bool>) {
      return o ? 1 : 0;
    } else if constexpr (std::is_integral_v<V>) {
      if constexpr (std::is_unsigned_v<V> && sizeof(V) >= sizeof(long long)) {
        if (o > static_cast<unsigned long long>(INT64_MAX))
          throw std::out_of_range("Util: " + std::to_string(o) + " does not fit");
      }
      return static_cast<long long>(o);
    } else if constexpr (std::is_floating_point_v<V>) {
      return FloatToInteger(static_cast<double>(o));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return TextToInteger(std::string_view(o));
    } else {
      static_assert(std::is_same_v<V, nlohmann::json>, "Util.Int/Long take a number, a text or a JSON value");
      return JsonToInteger(o);
    }
  }
  static long long FloatToInteger(double v);
  static long long TextToInteger(std::string_view text);
  static bool TextToBool(std::string_view text);
  static float TextToFloat(std::string_view text);
  static long long JsonToInteger(const nlohmann::json& j);
  static bool JsonToBool(const nlohmann::json& j);
  static float JsonToFloat(const nlohmann::json& j);
};

}  // namespace Core
