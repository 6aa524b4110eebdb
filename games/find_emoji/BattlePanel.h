// The board panel: the tick and the cross, the shakes and vibrations of an answer, and the
// reshuffle after the first wrong tap of a play.
#pragma once
#include <functional>
#include <vector>

#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Emoji::Scripts {

class EmojiCard;
class EmojiMgr;

class BattlePanel : public Core::BasePanel {
 public:
  static constexpr float kMoveDuration = 0.6f;     // gather and scatter
  static constexpr float kGatherDelay = 0.6f;      // after the first wrong tap
  static constexpr float kScatterDelay = 1.2f;     // counted from the tap
  static constexpr float kMarkReturnDelay = 0.5f;  // the cross goes back to the pool
  static constexpr float kFeedbackLength = 1.0f;   // the cross and the shake
  static constexpr const char* kRightMarkKey = "RightMark";
  static constexpr const char* kWrongMarkKey = "WrongMark";

  engine::Ref<EmojiMgr> emojiMgr;
  // Makers of the two marks (skeletal animations), built under the given parent.
  std::function<engine::GameObject*(engine::GameObject* parent)> rightMarkTemplate, wrongMarkTemplate;
  std::vector<engine::Vec2> CardPos;
  bool isOnceError = false;

  void OnInit() override;
  void RandomPos();
  void OnAnswerRight(EmojiCard* card);
  void OnAnswerError(EmojiCard* card);
  std::string TypeName() const override { return "BattlePanel"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  void Gather();
  engine::GameObject* CardArea() const;
  float CellSize() const;
  void SetMask(bool on);
  Core::Subscriptions subs_;
  bool maskRaised_ = false;  // this panel's blocker is up
};

}  // namespace Emoji::Scripts
