// The lobby manager: keeps whether the first-launch lobby guide is still to be shown.
#pragma once
#include <string>

#include "core/Subscriptions.h"
#include "core/EventSys.h"
#include "engine/component.h"

namespace Hall::Scripts::Mgr {

class HallMgr : public engine::Component {
 public:
  static HallMgr* Ins;
  static inline const std::string kGuideKey = "NoobGuide_Hall";  // 1 or absent: pending, 0: done

  // The parameter is ignored (the lobby root passes none).
  void OnInit(const Core::Payload& tuple = {});
  bool IsGuide() const { return isGuide; }
  std::string TypeName() const override { return "HallMgr"; }

  bool isGuide = false;
  // Set before the lobby starts when the process starts inside a mini-game: the lobby guide is not
  // shown in this run and stays pending in the store for the next start.
  static inline bool holdBackGuide = false;

 protected:
  void OnDestroy() override;

 private:
  // Any guide's end while the lobby guide is pending completes it too.
  void GuideFinished(const Core::Payload& obj);
  Core::Subscriptions subs_;
};

}  // namespace Hall::Scripts::Mgr
