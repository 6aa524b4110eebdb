// One item of the stage list: title, game cards, progress bar, unlock button with its key, and the
// cover of a locked stage; it starts the unlock of the next stage.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/observable.h"
#include "engine/scheduler.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/ui/text.h"
#include "lobby/Model/MyListItemModel.h"
#include "core/Subscriptions.h"
#include "lobby/View/Templates.h"

namespace Hall::Scripts {

class GameCard;
class StageCardLockSkin;

class StageCard : public engine::Component {
 public:
  using ItemPtr = std::shared_ptr<Model::MyListItemModel>;

  engine::Ref<engine::Text> txtTitle;
  engine::Ref<engine::Image> imgFinishProgressBG;
  engine::Ref<engine::Image> imgFinishProgress;
  engine::Ref<engine::GameObject> separatorTemplate;  // a plain element, copied onto the bar
  Template gameCardTemplate;
  engine::Ref<engine::GameObject> body;
  engine::Ref<engine::Button> btnUnlock;
  engine::Ref<engine::SkeletonAnimation> keyAnimation;
  engine::Ref<engine::GameObject> imgKey;
  engine::Ref<StageCardLockSkin> stageCardLockSkin;
  engine::Ref<engine::GameObject> stageCardUnLockSkin;
  engine::SpritePtr bgUnFinish;
  engine::SpritePtr bgFinished;
  // The unlock button's pictures while it can and cannot be used.
  engine::SpritePtr btnUnlockOn;
  engine::SpritePtr btnUnlockOff;
  engine::Ref<engine::Image> imgBG;

  engine::ReactiveProperty<ItemPtr> CurItemModel;
  std::vector<engine::Ref<GameCard>> allGameCard;
  std::vector<engine::Ref<engine::GameObject>> allProgressVPT;
  engine::ReactiveProperty<float> CurStageProgress;

  static constexpr float UnLockDuration = 0.5f;
  // The wait before an unlock that starts by itself when the lobby opens.
  static constexpr float kAutoUnlockDelay = 0.5f;

  void OnInit(ItemPtr itemModel);
  void OnRecycle();
  // The stage this card shows (0 while unbound).
  int StageID() const;
  std::string TypeName() const override { return "StageCard"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameWin(const Core::Payload& obj);
  void OnForeShowCardMoveDone(const Core::Payload& obj);
  void OnHallPanelOpen(const Core::Payload& obj);
  void OnBtnUnLockClick();
  void OnCurItemModelChanged(const ItemPtr& itemModel);
  void OnCurStageProgressChanged(float value);
  void InitFinishProgress();
  void InitNoobGuideStep();
  void RemoveGuideSteps();
  // The cover of `stageID` when its card is bound and still locked.
  StageCardLockSkin* BoundCoverOf(int stageID) const;
  void FlyKeyWithoutCover(int stageID);

  Core::Subscriptions regs_;
  int itemObserver_ = 0;
  int progressObserver_ = 0;
  engine::TaskId autoUnlockTimer_ = 0;
  bool unlocking_ = false;
};

}  // namespace Hall::Scripts
