/*
 * Builds the cards when a game starts, gives them pictures at each bout start and ends a bout once
 * its targets are face up. The level record saved in OnGameStart feeds all later steps, so that
 * event has to come before the first bout. Right answers arrive through the manager, and the win
 * goes back out through it after a short pause with input blocked.
 */
#include "games/memory/CardsMgr.h"

#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "games/memory/Card.h"
#include "games/memory/CardRules.h"
#include "games/memory/GameMgr.h"
#include "games/memory/GuidePanel.h"
#include "games/memory/UIMgr.h"

namespace FanPaiGame::Scripts {

namespace {
using Mgr::GameMgr;
engine::SpritePtr IconSprite(int style, int index) {
  return Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/FanPai/FanPai_Style" + std::to_string(style) + "_Icon" +
                                                    std::to_string(index));
}
}  // namespace

void CardsMgr::OnInit() {
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &CardsMgr::OnGameStart);
  if (auto* mgr = GameMgr::Ins) {
    engine::Ref<CardsMgr> self(this);
    mgr->OnAnswerRight.Add([self](Card* c) { if (auto* m = self.get()) m->OnAnswerRight(c); });
    mgr->OnBoutStart.Add([self](int n) { if (auto* m = self.get()) m->OnBoutStart(n); });
    mgr->OnAnswerStart.Add([self] { if (auto* m = self.get()) m->OnAnswerStart(); });
  }
}

void CardsMgr::OnDestroy() {
  subs_.Clear();
  // Leaving inside the pause after the last find drops its timer: the lobby's mask must not stay up.
  if (maskRaised_ && Core::ZefGL::Created()) SetMask(false);
}

void CardsMgr::SetMask(bool on) {
  // The flag follows the last request sent, so OnDestroy can tell whether a block is still waiting
  // for its timer.
  maskRaised_ = on;
  Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(on));
}

void CardsMgr::OnGameStart(const Core::Payload& obj) {
  curLevelParam = obj.Get<0, FanPaiGame::Script::Model::LevelParamData>();
  if (auto* grid = gridLayoutGroup.get()) grid->constraintCount = curLevelParam.ColumnCount;
  // This multiplies the current scale instead of setting it, so it should run once per container:
  // two runs with five columns would give 0.8 x 0.8 = 0.64.
  RedressCellSize();
  // Negative sizes count as zero, so a bad record gives an empty grid instead of a wrong product
  // of two negatives.
  const int count = std::max(curLevelParam.RowCount, 0) * std::max(curLevelParam.ColumnCount, 0);
  for (int i = 0; i < count && cardTemplate; ++i) {
    Card* card = cardTemplate(gameObject());
    card->gameObject()->SetName("Card" + std::to_string(i));
    // OnInit hooks the card to the manager's events, so it must run before the first bout starts
    // or the card would miss its target picture.
    card->OnInit(curLevelParam);
    allCard.emplace_back(card);
  }
  auto* mgr = GameMgr::Ins;
  if (mgr && mgr->IsGuide()) {
    if (auto* ui = Mgr::UIMgr::Ins)
      if (auto* guide = ui->guidePanel.get()) guide->OnOpen();
    // A guided game begins with guide step 0 and leaves the first bout unstarted here; otherwise
    // bout 1 starts at once.
    Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(0));
  } else if (mgr) {
    mgr->OnBoutStart.Invoke(1);
  }
}

void CardsMgr::RedressCellSize() {
  engine::Transform& t = gameObject()->transform();
  engine::Vec3 s = t.localScale();
  const float k = CardRules::GridScale(curLevelParam.ColumnCount);
  t.SetLocalScale({s.x * k, s.y * k, s.z * k});
}

void CardsMgr::OnBoutStart(int boutNum) {
  auto* mgr = GameMgr::Ins;
  // Bouts count from 1 and the table from 0, so this check also protects the index below.
  if (!mgr || boutNum < 1 || boutNum > CardRules::BoutCount(curLevelParam)) return;
  const int style = curLevelParam.SkinStyleID;
  const int target = curLevelParam.TargetImageIndex[static_cast<size_t>(boutNum - 1)];
  engine::SpritePtr targetSprite = IconSprite(style, target);
  // Every card takes the target first (and records it as the bout's target), then the deal
  // gives the others their distractor or clears them.
  mgr->OnUpdateTargetSprite.Invoke(targetSprite);
  const std::vector<int> deal = CardRules::DealBout(curLevelParam, boutNum);
  // Stopping at the shorter list covers a grid with fewer cards than the deal, as when there was
  // no card template.
  for (size_t i = 0; i < allCard.size() && i < deal.size(); ++i) {
    Card* card = allCard[i].get();
    if (!card) continue;
    if (deal[i] == CardRules::kBlank) card->SetIcon(nullptr);
    else if (deal[i] != target) card->SetIcon(IconSprite(style, deal[i]));
  }
}

void CardsMgr::OnAnswerStart() {
  auto* mgr = GameMgr::Ins;
  if (mgr && mgr->IsGuide()) Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(5));
}

void CardsMgr::OnAnswerRight(Card*) {
  auto* mgr = GameMgr::Ins;
  // Once the bout is decided, later right answers stop here, so the pause and the win are not
  // started twice.
  if (!mgr || mgr->IsBoutDecided()) return;
  int front = 0;
  // Wrong cards are in ErrorHinting and turning ones in Rotating, so Front stands for a find. With
  // three targets, the third find brings the count to 3 and passes the check below.
  for (auto& c : allCard)
    if (Card* card = c.get(); card && card->CurCardState == Card::CardState::Front) ++front;
  if (front < curLevelParam.TargetCount) return;
  // Decided before the pause, not after it, so that turns ending within those 0.8 s no longer
  // report an answer.
  mgr->DecideBout();
  SetMask(true);
  engine::World::Current().scheduler().After(this, kBoutWinDelay, [this] {
    // The block is lowered before the win is announced, and the manager is fetched again because
    // it may have gone during the pause.
    SetMask(false);
    if (auto* m = GameMgr::Ins) m->OnBoutWin.Invoke();
  });
}

}  // namespace FanPaiGame::Scripts
