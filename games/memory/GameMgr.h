// The memory-card game manager: reads the level, runs the bouts, counts the allowed errors, answers
// the hint prop and ends the level through the shared lifecycle.
#pragma once
#include "core/BaseGameMgr.h"
#include "engine/observable.h"
#include "engine/ui/sprite.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {
class Card;
}

namespace FanPaiGame::Scripts::Mgr {

class GameMgr : public Core::BaseGameMgr<GameMgr> {
 public:
  static constexpr double kPropDelay = 0.3;   // after the answering phase starts
  static constexpr double kBoutPause = 2.0;   // between a won bout and the next

  FanPaiGame::Script::Model::LevelParamData curLevelParam;
  engine::ReactiveProperty<int> curBoutCount{0};
  engine::ReactiveProperty<int> allowErrorCount{0};
  engine::CallbackList<> OnAnswerStart;
  engine::CallbackList<Card*> OnAnswerRight;
  engine::CallbackList<Card*> OnAnswerError;
  engine::CallbackList<> OnPlayBoutWinEffects;
  engine::CallbackList<int> OnBoutStart;
  engine::CallbackList<> OnBoutWin;
  engine::CallbackList<const engine::SpritePtr&> OnUpdateTargetSprite;
  bool isCanUseProp = false;

  void OnInit(const Core::Payload& tuple) override;
  int BoutCount() const { return static_cast<int>(curLevelParam.TargetImageIndex.size()); }

  // A bout is decided once its targets are all found or the level is lost; from then on no answer
  // counts (a card still turning reports nothing) and the prop is refused.
  bool IsBoutDecided() const { return boutDecided_; }
  void DecideBout();
  // Whether a card that has just turned face up may report its answer.
  bool AcceptsAnswers() const { return answering_ && !boutDecided_; }

  std::string TypeName() const override { return "GameMgr"; }

 protected:
  void Start() override;
  void _OnGameStart(const Core::Payload& tuple) override;
  void _OnUseProp(const Core::Payload& obj) override;

 private:
  void _OnBoutStart(int n);
  void _OnAnswerStart();
  void _OnAnswerError(Card* errorCard);
  void _OnBoutWin();
  void OnAllowErrorCountChanged(int value);

  bool boutDecided_ = false;
  bool answering_ = false;
  bool subscribed_ = false;
};

}  // namespace FanPaiGame::Scripts::Mgr
