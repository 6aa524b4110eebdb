// The battle panel: the bout title, the hint view, the card grid and the bout-won effects.
#pragma once
#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/ui/text.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

class HintView;
class CardsMgr;

class BattlePanel : public Core::BasePanel {
 public:
  engine::Ref<engine::Text> txtBoutCount;
  engine::Ref<HintView> hintView;
  engine::Ref<CardsMgr> cardsMgr;
  engine::Ref<engine::GameObject> objEffects;
  FanPaiGame::Script::Model::LevelParamData curLevelParam;

  void OnInit() override;
  void OnBoutStart(int curBoutCount);
  void OnAnswerStart();
  void OnBoutWin();
  void OnPlayBoutWinEffects();

  std::string TypeName() const override { return "BattlePanel"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  Core::Subscriptions subs_;
};

}  // namespace FanPaiGame::Scripts
