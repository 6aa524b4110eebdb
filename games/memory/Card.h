// One card of the grid: its two faces and picture, the two-half turn, the right and wrong feedback,
// and the shimmer of the target picture through the back when the hint prop is used.
#pragma once
#include <functional>
#include <string>

#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_animation.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

class Card : public engine::Component {
 public:
  enum class CardState : int32_t { Front = 0, Back = 1, Rotating = 2, ErrorHinting = 3 };

  static constexpr float RotateDuration = 0.3f;  // a whole turn: two halves
  static constexpr float kHalfTurn = RotateDuration / 2;
  static constexpr float kErrorFade = 0.3f;
  static constexpr int kErrorFadeLoops = 3;
  static constexpr float kShimmerHalf = 0.5f;

  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Image> imgBG;
  engine::Ref<engine::Button> btnBody;
  engine::Ref<engine::GameObject> scaleBody;
  engine::Ref<engine::Image> imgError;
  engine::Ref<engine::Image> imgErrorMask;
  engine::Ref<engine::SkeletonAnimation> choiceEffect;
  std::string targetSpriteName;
  CardState CurCardState = CardState::Front;
  engine::SpritePtr spriteBG;
  engine::SpritePtr spriteFront;

  // The face picture; none for a blank card.
  engine::SpritePtr icon() const;
  void SetIcon(engine::SpritePtr sprite);
  bool IsTarget() const;

  void OnInit(const FanPaiGame::Script::Model::LevelParamData& curLevelParam);
  void OnBoutStart(int boutNum);
  void OnAnswerStart();
  void OnBoutWin();
  void OnUpdateTargetSprite(const engine::SpritePtr& sprite);
  void OnAnswerRight(Card* rightCard);
  void OnAnswerError(Card* card);
  void OnBtnBodyClick();
  void RotateToFront(std::function<void(bool)> finishCb = nullptr);
  void RotateToBack();

  // The name a sprite is compared by: the last part of its resource path.
  static std::string SpriteName(const engine::SpritePtr& sprite);

  std::string TypeName() const override { return "Card"; }

 protected:
  void OnDestroy() override;

 private:
  void OnUseProp(const Core::Payload& tuple);
  void StopShimmer();
  // The error fade that still counts: a second wrong answer replaces the first one's fade, so an
  // old fade ending cannot cut the new marking short.
  engine::TweenPtr errorFade_;
  int errorFadeCount_ = 0;
  Core::Subscriptions subs_;
};

}  // namespace FanPaiGame::Scripts
