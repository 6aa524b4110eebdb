/*
 * Keeps the bout title and the won-bout effects in step with the game. OnInit hooks the handlers
 * to the delegates of GameMgr::Ins, so the manager has to exist by then or the title stays hidden.
 * A won bout runs through OnBoutStart, OnAnswerStart and the win effects, which the next
 * OnBoutStart hides again.
 */
#include "games/memory/BattlePanel.h"

#include "core/Events.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/ui/skeleton_animation.h"
#include "games/memory/CardsMgr.h"
#include "games/memory/GameMgr.h"
#include "games/memory/HintView.h"

namespace FanPaiGame::Scripts {

using Mgr::GameMgr;

void BattlePanel::OnInit() {
  BasePanel::OnInit();
  if (auto* h = hintView.get()) h->OnInit();
  if (auto* c = cardsMgr.get()) c->OnInit();
  // The empty check keeps a second OnInit from subscribing twice.
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &BattlePanel::OnGameStart);
  if (auto* mgr = GameMgr::Ins) {
    // The manager keeps these lambdas, so they hold a Ref instead of a bare pointer: once the
    // panel is gone, get() gives null and the call does nothing.
    engine::Ref<BattlePanel> self(this);
    mgr->OnBoutStart.Add([self](int n) { if (auto* p = self.get()) p->OnBoutStart(n); });
    mgr->OnAnswerStart.Add([self] { if (auto* p = self.get()) p->OnAnswerStart(); });
    mgr->OnBoutWin.Add([self] { if (auto* p = self.get()) p->OnBoutWin(); });
    mgr->OnPlayBoutWinEffects.Add([self] { if (auto* p = self.get()) p->OnPlayBoutWinEffects(); });
  }
  if (auto* fx = objEffects.get()) fx->SetActive(false);
  // The title's ribbon waits for the first bout (the guide's first steps come before it).
  if (auto* t = txtBoutCount.get())
    if (auto* ribbon = t->gameObject()->parent()) ribbon->SetActive(false);
}

void BattlePanel::OnDestroy() { subs_.Clear(); }

void BattlePanel::OnGameStart(const Core::Payload& obj) {
  curLevelParam = obj.Get<0, FanPaiGame::Script::Model::LevelParamData>();
}

void BattlePanel::OnBoutStart(int curBoutCount) {
  if (auto* fx = objEffects.get()) fx->SetActive(false);
  if (auto* t = txtBoutCount.get()) {
    t->SetText("第" + Core::Util::ToChinese(curBoutCount) + "回合");
    if (auto* ribbon = t->gameObject()->parent()) ribbon->SetActive(true);
  }
}

void BattlePanel::OnAnswerStart() {
  auto* mgr = GameMgr::Ins;
  // While the player answers, the title changes from the bout's name to progress, such as 2/5 in
  // the second of five bouts.
  if (auto* t = txtBoutCount.get(); t && mgr)
    t->SetText(std::to_string(mgr->curBoutCount.Value()) + "/" + std::to_string(mgr->BoutCount()));
}

void BattlePanel::OnBoutWin() {}

void BattlePanel::OnPlayBoutWinEffects() {
  auto* fx = objEffects.get();
  if (!fx) return;
  fx->SetActive(true);
  for (auto* anim : fx->GetComponentsInChildren<engine::SkeletonAnimation>()) anim->SetAnimation(0, "animation1", false);
}

}  // namespace FanPaiGame::Scripts
