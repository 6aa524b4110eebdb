// The game's facade for advertising and analytics.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Ports.h"

namespace Core {

struct LocalDateTime;

// Analytics calls made before OnInit has started the analytics SDK (the models report "in_day" at
// creation, a frame before the SDK starts) wait in a queue and go out in order right after the
// start. A failing SDK call is logged and never stops its caller.
class AdsMgr : public AdsPort {
 public:
  static constexpr const char* kFirstOpenDate = "FirstOpenDate";
  static constexpr const char* kFirstLaunchDate = "FirstLaunchDate";
  static constexpr const char* kSetFirstLaunchDate = "SetFirstLaunchDate";

  void OnInit() override;
  // Properties travel as a JSON object (text -> string, number or boolean).
  void SetTrackEvent(const std::string& eventToken, const nlohmann::json& dict) override;
  void SetThinkUser(const nlohmann::json& dict) override;
  void SetAdjustEvent(const std::string& eventToken) override;
  void ShowBanner() override {}
  void HideBanner() override {}
  void Vibrate(int millisecond) override;
  void EnsureBridge() override;

  // The registry's instance (installed by Install at start-up).
  static AdsMgr& Current();
  // Makes the registry build this SDK manager.
  static void Install();

  bool AnalyticsStarted() const { return analyticsStarted; }
  size_t PendingAnalyticsCount() const { return pendingAnalytics.size(); }

  // Whole days from 2000-01-01 to the local date: the calendar day's number.
  static int64_t DaysFrom2000(const LocalDateTime& time);

 private:
  void InitAdsEvent();
  void IsFirstOpenCheck();
  void RetainedDate();
  // Runs an SDK call now, or keeps it for the SDK's start; a failure is logged as `what`.
  void Send(const std::string& what, std::function<void()> call);
  static void Guarded(const std::string& what, const std::function<void()>& call);

  bool analyticsStarted = false;
  std::vector<std::pair<std::string, std::function<void()>>> pendingAnalytics;
};

}  // namespace Core
