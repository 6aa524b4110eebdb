// The find-the-emoji game manager: reads the level's row, starts the level, counts right and wrong
// answers and ends the play once.
#pragma once
#include "core/BaseGameMgr.h"
#include "engine/observable.h"
#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/Model/LevelParamData.h"

namespace Emoji::Scripts {
class EmojiCard;
}

namespace Emoji::Scripts::Mgr {

class GameMgr : public Core::BaseGameMgr<GameMgr> {
 public:
  Model::LevelParamData curLevelParam;
  engine::CallbackList<EmojiCard*> OnAnswerRight;
  engine::CallbackList<EmojiCard*> OnAnswerError;
  engine::CallbackList<EmojiCard*> OnEmojiCardClick;

  int residueErrorCount() const { return score_.residueErrorCount(); }
  int finishedRightCount() const { return score_.finishedRightCount(); }
  // The play's result is known (its stop may still be on its way).
  bool Decided() const { return score_.Decided(); }

  void OnInit(const Core::Payload& tuple) override;
  std::string TypeName() const override { return "GameMgr"; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void _OnGameStart(const Core::Payload& tuple) override;

 private:
  void _OnAnswerRight(EmojiCard* card);
  void _OnAnswerError(EmojiCard* card);
  void StopAfterDelay(Core::GameResult result);
  EmojiRules::Score score_;
  bool winMaskUp_ = false;  // raised at the last target, before the stop takes the blocker over
};

}  // namespace Emoji::Scripts::Mgr
