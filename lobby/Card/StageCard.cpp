// The stage card: binding to a record, its progress and unlock button, the key's flight to the next
// stage's lock, the unlock that starts by itself, and the lobby guide's steps on stage 1.
#include "lobby/Card/StageCard.h"

#include <algorithm>

#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/GuideStep.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Model/HallModel.h"
#include "lobby/Panel/GuidePanel.h"
#include "lobby/View/CardRow.h"

namespace Hall::Scripts {

using Core::Payload;
using Core::ZefGL;

namespace {
// The mask is raised and lowered across objects: the one OnBtnUnLockClick puts up comes down in
// the next stage's cover, when its fade ends or is cut short by recycling.
void SetMask(bool on) { ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Payload::Of(on)); }
}  // namespace

int StageCard::StageID() const {
  const ItemPtr& item = CurItemModel.Value();
  return item ? item->StageID : 0;
}

// Binds this holder to a record, which must not be null. The game cards come first because the
// cover looks its targets up among them and OnCurItemModelChanged counts their finished marks.
void StageCard::OnInit(ItemPtr itemModel) {
  // A holder bound again without being recycled first drops its old binding.
  if (CurItemModel.Value()) OnRecycle();
  // No observer of this card is subscribed yet, so this assignment does not run its handlers.
  CurItemModel.SetValue(itemModel);
  const Model::MyListItemModel& item = *itemModel;
  if (auto* t = txtTitle.get()) t->SetText("阶段" + Core::Util::ToChinese(item.StageID));

  int count = 0;
  for (const auto& [name, won] : item.finishCase) {
    // With a TrainCount of 3, the entries at counts 0, 1 and 2 get a card and the fourth ends the
    // loop.
    if (count++ >= item.TrainCount) break;
    engine::GameObject* go = gameCardTemplate ? gameCardTemplate(body.get()) : nullptr;
    auto* card = go ? go->GetComponent<GameCard>() : nullptr;
    if (!card) continue;
    card->OnInit(item.StageID, name, won);
    allGameCard.emplace_back(card);
  }
  FitCardRow(body.get());

  if (auto* cover = stageCardLockSkin.get()) {
    cover->gameObject()->SetActive(!item.isUnlock);
    if (!item.isUnlock) cover->Init(itemModel, allGameCard, UnLockDuration);
  }
  // The glow of an earlier unlock belongs to the record it was shown for, not to this holder.
  if (auto* glow = stageCardUnLockSkin.get()) glow->SetActive(false);
  // Two wins in a stage with a TaskCount of 4 give 0.5.
  CurStageProgress.SetValue(static_cast<float>(item.finishCase.WonCount()) / static_cast<float>(item.TaskCount));
  if (auto* key = keyAnimation.get()) key->gameObject()->SetActive(false);

  regs_.On(Core::Bus::UI, Core::EHall::OnGameWin, this, &StageCard::OnGameWin);
  regs_.On(Core::Bus::UI, Core::EHall::OnForeShowCardMoveDone, this, &StageCard::OnForeShowCardMoveDone);
  regs_.On(Core::Bus::UI, Core::EHall::OnHallPanelOpen, this, &StageCard::OnHallPanelOpen);

  progressObserver_ = CurStageProgress.Subscribe([this](const float& v) { OnCurStageProgressChanged(v); });
  itemObserver_ = CurItemModel.Subscribe([this](const ItemPtr& v) { OnCurItemModelChanged(v); });

  Core::ViewExtension::BindEvent(btnUnlock.get(), [this] { OnBtnUnLockClick(); });
  // The bar's marks first, so that the guide's highlight of the bar covers them too.
  InitFinishProgress();
  if (auto* hall = Mgr::HallMgr::Ins; hall && hall->isGuide) InitNoobGuideStep();
}

// Divides the bar into TaskCount equal parts with one mark fewer than there are parts: a width of
// 300 and a TaskCount of 3 put marks at 100 and 200. The marks are kept in allProgressVPT so that
// OnRecycle can destroy them.
void StageCard::InitFinishProgress() {
  auto* bar = imgFinishProgress.get();
  auto* tmpl = separatorTemplate.get();
  const ItemPtr& item = CurItemModel.Value();
  if (!bar || !tmpl || !item || item->TaskCount <= 0) return;
  const float w = bar->transform().rect().w;
  const int T = item->TaskCount;
  for (int i = 1; i < T; ++i) {
    engine::GameObject* mark = CopyElement(*tmpl, bar->gameObject());
    mark->SetActive(true);
    mark->transform().SetAnchoredPosition({w / T * i, 0});
    allProgressVPT.emplace_back(mark);
  }
}

void StageCard::OnCurStageProgressChanged(float value) {
  if (auto* bar = imgFinishProgress.get()) bar->SetFillAmount(value);
}

// Redraws progress, background, button and key from the record. Wins are counted from the finished
// marks of the game cards, not from finishCase, so a mark has to be showing before this runs to be
// counted.
void StageCard::OnCurItemModelChanged(const ItemPtr& itemModel) {
  if (!itemModel) return;
  const Model::MyListItemModel& item = *itemModel;
  int passed = static_cast<int>(std::count_if(allGameCard.begin(), allGameCard.end(), [](const engine::Ref<GameCard>& g) {
    return g && g->IsPassed();
  }));
  CurStageProgress.SetValue(static_cast<float>(passed) / static_cast<float>(item.TaskCount));
  engine::Button* btn = btnUnlock.get();
  if (item.isFinish) {
    if (auto* bg = imgBG.get()) bg->SetSprite(bgFinished);
    if (btn) btn->gameObject()->SetActive(false);
    return;
  }
  if (auto* bg = imgBG.get()) bg->SetSprite(bgUnFinish);
  if (btn) btn->gameObject()->SetActive(true);
  // The stage whose id equals StageCount is the teaser and cannot be opened. With a StageCount of
  // 5, stage 4 keeps its button disabled even at full progress.
  const bool canUnlock = CurStageProgress.Value() >= 1 && Model::HallModel::Ins->StageCount() != item.StageID + 1;
  if (btn) {
    btn->SetInteractable(canUnlock);
    if (auto* img = btn->gameObject()->GetComponent<engine::Image>())
      if (auto& pic = canUnlock ? btnUnlockOn : btnUnlockOff) img->SetSprite(pic);
  }
  auto* key = keyAnimation.get();
  if (canUnlock) {
    if (auto* still = imgKey.get()) still->SetActive(false);
    if (key) {
      key->gameObject()->SetActive(true);
      key->SetAnimation(0, "animation2", true);
    }
  } else {
    if (auto* still = imgKey.get()) still->SetActive(true);
    if (key) key->SetAnimation(0, "animation1", true);
  }
}

// The record is changed in place and its pointer stays the same, so the notification is forced to
// make the observers look at it again.
void StageCard::OnGameWin(const Payload& obj) {
  const auto& [stage, scene] = obj.As<std::tuple<int, std::string>>();
  const ItemPtr item = CurItemModel.Value();
  if (!item || stage != item->StageID) return;
  item->finishCase[scene] = true;
  CurItemModel.SetValueAndForceNotify(item);
}

// The event is sent without a stage id, so each bound card decides from its own record whether to
// glow.
void StageCard::OnForeShowCardMoveDone(const Payload&) {
  const ItemPtr& item = CurItemModel.Value();
  if (item && !item->isUnlock)
    if (auto* glow = stageCardUnLockSkin.get()) glow->SetActive(true);
}

// Starts the unlock without a tap when the stage is fully won but not yet finished. The mask
// blocks input during the wait, and the timer id and unlocking_ keep a second opening of the lobby
// from starting another one.
void StageCard::OnHallPanelOpen(const Payload&) {
  const ItemPtr item = CurItemModel.Value();
  if (!item || !item->finishCase.AllWon() || item->isFinish) return;
  if (Model::HallModel::Ins->StageCount() == item->StageID + 1) return;
  if (autoUnlockTimer_ || unlocking_) return;
  SetMask(true);
  autoUnlockTimer_ = engine::World::Current().scheduler().After(this, kAutoUnlockDelay, [this] {
    // Cleared first, so that a later recycle does not take this finished wait for a pending one
    // and lower a mask that belongs to the unlock.
    autoUnlockTimer_ = 0;
    SetMask(false);
    OnBtnUnLockClick();
  });
}

// Searches the sibling cards under the list content. A cover already fading is passed over because
// its stage is opening; null makes OnBtnUnLockClick fly the key off the list instead.
StageCardLockSkin* StageCard::BoundCoverOf(int stageID) const {
  engine::GameObject* content = gameObject()->parent();
  if (!content) return nullptr;
  for (auto& child : content->children()) {
    if (!child->activeInHierarchy() || child->IsDestroying()) continue;
    auto* card = child->GetComponent<StageCard>();
    if (!card || card->StageID() != stageID) continue;
    auto* cover = card->stageCardLockSkin.get();
    if (cover && cover->gameObject()->activeInHierarchy() && !cover->fading()) return cover;
  }
  return nullptr;
}

// Opens the next stage in two steps that are handed on as callbacks. flyEnd marks this stage
// finished and puts the key back; unlockEnd asks the list to scroll to the next stage, so a tap on
// stage 2 scrolls to stage 3. flyEnd has to run before unlockEnd. unlocking_ blocks further taps
// until flyEnd or a recycle resets it.
void StageCard::OnBtnUnLockClick() {
  const ItemPtr item = CurItemModel.Value();
  if (!item || unlocking_) return;
  unlocking_ = true;
  SetMask(true);
  engine::GameObject* key = keyAnimation ? keyAnimation->gameObject() : nullptr;
  // For the flight the key leaves this card and becomes the last child of the list content, beside
  // the stage cards.
  if (key && gameObject()->parent()) {
    key->SetParent(gameObject()->parent(), true);
    key->SetAsLastSibling();
  }
  const int u = item->StageID + 1;
  // The card and the key may be destroyed during the flight, so the callbacks hold checked
  // references to them. The record is held by shared pointer and is marked finished even if the
  // card is gone.
  engine::Ref<StageCard> self(this);
  engine::Ref<engine::GameObject> keyRef(key);
  KeyFlyCallback unlockEnd = [u] { ZefGL::UI().Notify(Core::EHall::OnOSAScrollStart, Payload::Of(u)); };
  KeyFlyCallback flyEnd = [self, item, keyRef] {
    item->isFinish = true;
    StageCard* card = self.get();
    engine::GameObject* k = keyRef.get();
    // The key was moved out of the card, so it does not go away with it and has to be destroyed
    // here.
    if (!card) {
      if (k) engine::GameObject::Destroy(k);
      return;
    }
    card->unlocking_ = false;
    // The holder may show another record by now; then the old record is still finished, but the
    // new one is not redrawn for it.
    if (card->CurItemModel.Value() == item) card->CurItemModel.SetValueAndForceNotify(item);
    if (k && card->btnUnlock) {
      k->SetParent(card->btnUnlock->gameObject(), false);
      k->transform().SetLocalPosition({0, 0, 0});
      k->SetActive(false);
      if (auto* anim = card->keyAnimation.get()) anim->SetAnimation(0, "animation1", true);
    }
  };
  // From here the cover's OnKeyFlyStart owns both steps: it runs flyEnd when the key lands and
  // unlockEnd after the lock has opened and faded.
  if (BoundCoverOf(u)) {
    ZefGL::UI().Notify(Core::EHall::OnKeyFlyStart, Payload::Of(unlockEnd, keyRef, flyEnd, u));
    return;
  }
  // The next stage's card is scrolled out of view, so no lock answers the key: it flies off the top
  // of the list instead, and the list's scroll brings the newly opened stage into view.
  engine::GameObject* viewport = gameObject()->parent() ? gameObject()->parent()->parent() : nullptr;
  // Without a key or a viewport there is nothing to animate, so both steps run at once and the
  // unlock still completes.
  if (!key || !viewport) {
    flyEnd();
    unlockEnd();
    return;
  }
  // One key height above the top edge, so the key ends outside the list: an edge at 900 and a
  // height of 80 give 980.
  const float top = viewport->transform().WorldCorners()[1].y + key->transform().rect().h;
  auto fly = engine::DOMoveY(key, top, StageCardLockSkin::kKeyFlyDuration);
  fly->SetEase(engine::Ease::InBack);
  fly->OnComplete([flyEnd, unlockEnd] {
    flyEnd();
    unlockEnd();
  });
}

// Attaches guide steps to the stage 1 card while the guide runs: 0 and 1 to the card itself, 2 and
// 3 to the progress bar, 4 and 5 to the row of games.
void StageCard::InitNoobGuideStep() {
  auto* hall = Mgr::HallMgr::Ins;
  if (!hall || !hall->isGuide || StageID() != 1) return;
  struct Spot {
    engine::GameObject* go;
    std::vector<int> steps;
  };
  const Spot spots[] = {{gameObject(), {0, 1}},
                        {imgFinishProgressBG ? imgFinishProgressBG->gameObject() : nullptr, {2, 3}},
                        {body.get(), {4, 5}}};
  for (const auto& s : spots) {
    if (!s.go || s.go->GetComponent<Core::GuideStep>()) continue;  // one set of steps, however often bound
    auto* step = s.go->AddComponent<Core::GuideStep>();
    step->CurStepCount = s.steps;
    step->OnInit();
  }
  if (auto* ui = Mgr::UIMgr::Ins)
    if (auto* guide = ui->guidePanel.get())
      for (const auto& s : spots) guide->PointStepsAt(s.steps, s.go);
  // The guide goes on from where it is (step 0 at its start), so fresh steps light up at once.
  int current = 0;
  if (auto* ui = Mgr::UIMgr::Ins; ui && ui->guidePanel) current = ui->guidePanel->curStepCount;
  ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Payload::Of(current));
}

// Removal is immediate because a holder can be bound again at once, and InitNoobGuideStep skips a
// spot that still has a GuideStep.
void StageCard::RemoveGuideSteps() {
  engine::GameObject* spots[] = {gameObject(), imgFinishProgressBG ? imgFinishProgressBG->gameObject() : nullptr, body.get()};
  for (auto* go : spots)
    if (go)
      if (auto* step = go->GetComponent<Core::GuideStep>()) engine::GameObject::DestroyImmediate(step);
}

// Undoes what OnInit set up, so the holder can take another record. The observers go first, so
// clearing the record at the end does not run their handlers.
void StageCard::OnRecycle() {
  regs_.Clear();
  if (itemObserver_) CurItemModel.Unsubscribe(itemObserver_);
  if (progressObserver_) CurStageProgress.Unsubscribe(progressObserver_);
  itemObserver_ = progressObserver_ = 0;
  for (auto& r : allGameCard)
    if (auto* g = r.get()) g->gameObject()->SetActive(false);
  allGameCard.clear();
  Core::Util::ClearChild(body.get());
  // OnInit binds the button on each binding, so the handler of the old one has to go.
  if (auto* b = btnUnlock.get()) b->onClick.Clear();
  // If a key is still flying to this cover, its callbacks are run on the next frame; they belong
  // to the card of the stage before.
  if (auto* cover = stageCardLockSkin.get()) cover->OnRecycle();
  for (auto& r : allProgressVPT)
    if (auto* mark = r.get()) engine::GameObject::Destroy(mark);
  allProgressVPT.clear();
  RemoveGuideSteps();
  if (auto* glow = stageCardUnLockSkin.get()) glow->SetActive(false);
  unlocking_ = false;
  if (autoUnlockTimer_) {
    // The wait held the mask up; without the unlock it must come down.
    engine::World::Current().scheduler().Cancel(autoUnlockTimer_);
    autoUnlockTimer_ = 0;
    SetMask(false);
  }
  // From now on StageID returns 0, and BoundCoverOf no longer matches this holder to its former
  // stage.
  CurItemModel.SetValue(nullptr);
}

// A pending wait still holds the mask up. SetMask goes through ZefGL, so it is called only while
// that exists.
void StageCard::OnDestroy() {
  if (autoUnlockTimer_ && ZefGL::Created()) SetMask(false);
  autoUnlockTimer_ = 0;
  regs_.Clear();
}

}  // namespace Hall::Scripts
