// The player's counters and the day's opening count, kept only in the stored settings.
#pragma once
#include <string>

#include "core/BaseModel.h"

namespace Core {

class UserModel : public BaseModel {
 public:
  static UserModel* Ins;

  static constexpr const char* kPassedLevelCount = "PassedLevelCount";
  static constexpr const char* kOneDayOpenCount = "OneDayOpenCount";
  static constexpr const char* kPreOpenDay = "PreOpenDay";
  // A "PreOpenDay" text that could not be read is kept here before the key gets today's date.
  static constexpr const char* kUnreadablePreOpenDay = "PreOpenDay_Unreadable";
  static constexpr const char* kUsedPropCount = "UsedPropCount";
  static constexpr const char* kGetPropCount = "GetPropCount";
  static constexpr const char* kSkipGameCount = "SkipGameCount";

  ~UserModel() override;
  // Counts this opening of the game and reports "in_day".
  void OnInit() override;

  // Each reads the store (0 when absent) and writes it at once.
  int PassedLevelCount() const;
  void SetPassedLevelCount(int value);
  int UsedPropCount() const;
  void SetUsedPropCount(int value);
  int GetPropCount() const;
  void SetGetPropCount(int value);
  int SkipGameCount() const;
  void SetSkipGameCount(int value);

  // A counter raised by one, staying at the largest value instead of overflowing.
  static int Raised(int count);

 private:
  // The stored count when "PreOpenDay" is today's local date, else 0.
  int OneDayOpenCount() const;
  void SetOneDayOpenCount(int value);
};

}  // namespace Core
