// The player's counters and the day rollover by local calendar date.
#include "core/UserModel.h"

#include <limits>

#include "core/Clock.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/store.h"

namespace Core {

UserModel* UserModel::Ins = nullptr;

namespace {
engine::SettingsStore& Store() { return engine::SettingsStore::Current(); }
}  // namespace

UserModel::~UserModel() {
  if (Ins == this) Ins = nullptr;
}

int UserModel::PassedLevelCount() const { return Store().GetInt(kPassedLevelCount, 0); }
void UserModel::SetPassedLevelCount(int value) { Store().SetInt(kPassedLevelCount, value); }
int UserModel::UsedPropCount() const { return Store().GetInt(kUsedPropCount, 0); }
void UserModel::SetUsedPropCount(int value) { Store().SetInt(kUsedPropCount, value); }
int UserModel::GetPropCount() const { return Store().GetInt(kGetPropCount, 0); }
void UserModel::SetGetPropCount(int value) { Store().SetInt(kGetPropCount, value); }
int UserModel::SkipGameCount() const { return Store().GetInt(kSkipGameCount, 0); }
void UserModel::SetSkipGameCount(int value) { Store().SetInt(kSkipGameCount, value); }

int UserModel::OneDayOpenCount() const {
  const LocalDateTime today = Clock::LocalNow();
  if (Store().HasKey(kPreOpenDay)) {
    const std::string text = Store().GetString(kPreOpenDay, "");
    const std::optional<LocalDateTime> previous = Clock::Parse(text);
    // A date that cannot be read cannot be today: the count starts again.
    if (!previous || !previous->SameDate(today)) return 0;
  }
  return Store().GetInt(kOneDayOpenCount, 0);
}

void UserModel::SetOneDayOpenCount(int value) { Store().SetInt(kOneDayOpenCount, value); }

int UserModel::Raised(int count) { return count == std::numeric_limits<int>::max() ? count : count + 1; }

void UserModel::OnInit() {
  BaseModel::OnInit();
  Ins = this;
  // The opening's count and date reach the disk together.
  engine::SettingsStore::Batch batch(Store());
  // Read against the previous opening's date before that date is replaced below.
  // A count at the top of its range stays there rather than wrap to a negative number.
  SetOneDayOpenCount(Raised(OneDayOpenCount()));
  if (Store().HasKey(kPreOpenDay)) {
    const std::string previous = Store().GetString(kPreOpenDay, "");
    if (!Clock::Parse(previous)) {
      engine::Log::Warning(std::string("PreOpenDay无法读取,已保存到") + kUnreadablePreOpenDay + ": " +
                           engine::Log::Quote(previous));
      Store().SetString(kUnreadablePreOpenDay, previous);
    }
  }
  Store().SetString(kPreOpenDay, Clock::Format(Clock::LocalNow()));
  ZefGL::AdsMgr().SetThinkUser({{"in_day", OneDayOpenCount()}});
}

}  // namespace Core
