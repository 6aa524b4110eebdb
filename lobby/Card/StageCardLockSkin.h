// The cover of a locked stage: its title, the lock, the teaser icons, and its part of the unlock.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/ui/text.h"
#include "lobby/Model/MyListItemModel.h"
#include "core/Subscriptions.h"
#include "lobby/View/Templates.h"

namespace Hall::Scripts {

class GameCard;
class ForeShowCard;

// The callbacks EHall::OnKeyFlyStart carries. Its payload is
// (KeyFlyCallback unlockEnd, engine::Ref<engine::GameObject> key, KeyFlyCallback flyEnd, int stage to open).
using KeyFlyCallback = std::function<void()>;

class StageCardLockSkin : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTitle;
  // Why the stage is locked; it fades while the lock opens, so the game names under the fading
  // cover are never written over.
  engine::Ref<engine::Text> txtLockTip;
  engine::Ref<engine::GameObject> skinLockBody;
  Template teaserIconTemplate;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  std::vector<engine::Ref<ForeShowCard>> allCard;
  std::shared_ptr<Model::MyListItemModel> curItemModel;
  engine::Ref<engine::SkeletonAnimation> lockAnimation;
  float unlockDuration = 0.5f;

  static constexpr float kKeyFlyDuration = 0.8f;
  static constexpr float kLockFadeDuration = 0.2f;
  static constexpr float kTeaserGap = 0;
  static constexpr const char* kLockTip = "完成上一阶段即可解锁";
  // The teaser never opens, so finishing the stage before it is not what it waits for.
  static constexpr const char* kTeaserTip = "更多关卡正在制作中";

  void Init(std::shared_ptr<Model::MyListItemModel> itemModel, const std::vector<engine::Ref<GameCard>>& allGameCard,
            float unlockDuration);
  void OnRecycle();
  // Whether this cover is fading away after its stage was opened.
  bool fading() const { return fading_; }
  std::string TypeName() const override { return "StageCardLockSkin"; }

 protected:
  void OnDestroy() override;

 private:
  void OnScrollDone(const Core::Payload& obj);
  void OnKeyFlyStart(const Core::Payload& obj);
  void OnLockSkinClick();
  void Release();

  Core::Subscriptions regs_;
  bool fading_ = false;
  // The unlock steps this cover still owes the card: run by the cover itself, or, when the cover is
  // recycled or destroyed before its animations end (the list glided it out of view), handed on so
  // that the unlock still completes and the mask comes down.
  KeyFlyCallback pendingFly_, pendingEnd_;
  void FinishOwedSteps();
};

}  // namespace Hall::Scripts
