// The board: the card area with its grid of cards, the target row, the prop's fingers and the
// three-step guide.
#pragma once
#include <functional>
#include <vector>

#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/observable.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite.h"
#include "games/find_emoji/Model/LevelParamData.h"

namespace engine {
class GameObject;
}

namespace Emoji::Scripts {

class EmojiCard;

class EmojiMgr : public engine::Component {
 public:
  // Makers of a card, a target slot and a finger from their templates (the scene builder supplies
  // them), each built under the given parent.
  using Factory = std::function<engine::GameObject*(engine::GameObject* parent)>;
  Factory cardTemplate, targetSlotTemplate, fingerTemplate;

  std::vector<engine::Ref<EmojiCard>> allEmojiCard;  // creation order
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::GameObject> TargetImageGrop;
  engine::SpritePtr disturbanceSprite;
  std::vector<std::unique_ptr<engine::ReactiveProperty<engine::SpritePtr>>> targetSprite;
  std::vector<engine::Ref<engine::GameObject>> targetSlots;
  int TargetImageCount = 0;
  engine::Ref<engine::GameObject> GuidePanelObj;

  void OnInit();
  void OnEmojiCardClick(EmojiCard* card);
  void GuideTo2();
  void GuideTo3();
  // Emoji ids of the targets, in slot order.
  const std::vector<int>& targetIds() const { return targetIds_; }
  // The fingers the prop put up (until the next touch).
  const std::vector<engine::Ref<engine::GameObject>>& fingers() const { return fingers_; }
  std::string TypeName() const override { return "EmojiMgr"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  void OnUseProp(const Core::Payload& obj);
  void GuideStart();
  void GuideEnd();
  engine::GameObject* GuideChild(const char* name) const;
  // The guide bubble's tail points at what the step is about.
  void PointBubbleAt(engine::GameObject* what) const;
  bool IsGuide() const;

  Core::Subscriptions subs_;
  std::vector<int> targetIds_;
  std::vector<engine::Ref<engine::GameObject>> fingers_;
  int guideStep_ = 0;  // 0 no guide, 1..3 the step shown, 4 ended
};

}  // namespace Emoji::Scripts
