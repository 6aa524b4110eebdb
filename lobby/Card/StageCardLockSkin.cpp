// The lock cover: set-up from the stage's record, the lock's opening and the cover's fade.
#include "lobby/Card/StageCardLockSkin.h"

#include <stdexcept>
#include <utility>

#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/scheduler.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "lobby/Card/ForeShowCard.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Model/HallModel.h"
#include "lobby/View/CardRow.h"

namespace Hall::Scripts {

using Core::ZefGL;

namespace {
// The last stage is announced but not playable: with a StageCount of 5 it is stage 5.
bool IsTeaser(const Model::MyListItemModel& item) { return item.StageID == Model::HallModel::Ins->StageCount(); }
}  // namespace

// Prepares the cover for one record and gives each teaser icon the game card it will fly to,
// matched by scene name. allGameCard must therefore be filled already.
void StageCardLockSkin::Init(std::shared_ptr<Model::MyListItemModel> itemModel,
                             const std::vector<engine::Ref<GameCard>>& allGameCard, float duration) {
  curItemModel = std::move(itemModel);
  unlockDuration = duration;
  fading_ = false;
  gameObject()->SetActive(true);
  const auto& item = *curItemModel;
  if (auto* t = txtTitle.get()) t->SetText(IsTeaser(item) ? "敬请期待" : "阶段" + Core::Util::ToChinese(item.StageID));
  if (auto* t = txtLockTip.get()) {
    // A fade still running from an earlier unlock would go on lowering the alpha that is reset
    // below.
    engine::DOTween::Kill(t);
    t->SetText(IsTeaser(item) ? kTeaserTip : kLockTip);
    engine::Color c = t->color();
    c.a = 1;
    t->SetColor(c);
  }
  int count = 0;
  for (const auto& [name, won] : item.finishCase) {
    if (count++ >= item.TrainCount) break;
    engine::GameObject* iconGo = teaserIconTemplate ? teaserIconTemplate(skinLockBody.get()) : nullptr;
    auto* icon = iconGo ? iconGo->GetComponent<ForeShowCard>() : nullptr;
    if (!icon) throw std::logic_error("teaser icon template makes no ForeShowCard");
    GameCard* target = nullptr;
    for (auto& r : allGameCard)
      if (auto* g = r.get(); g && g->sceneName == name) {
        target = g;
        break;
      }
    // The icons walk the same entries up to the same TrainCount as StageCard::OnInit, so no match
    // means that no game card was made there for this name.
    if (!target) throw std::logic_error("stage " + std::to_string(item.StageID) + " has no game card for " + name);
    icon->OnInit(item.StageID, name, target->gameObject(), unlockDuration);
    allCard.emplace_back(icon);
  }
  // The teasers wait closer together than the games they fly to.
  FitCardRow(skinLockBody.get(), kTeaserGap);
  if (auto* lock = lockAnimation.get()) {
    lock->gameObject()->SetActive(true);
    lock->SetAnimation(0, "animation1", true);
    lock->SetColor(engine::Color::White());
  }
  Core::ViewExtension::BindEvent(gameObject(), [this] { OnLockSkinClick(); });
  regs_.Clear();
  regs_.On(Core::Bus::UI, Core::EHall::OnScrollDone, this, &StageCardLockSkin::OnScrollDone);
  regs_.On(Core::Bus::UI, Core::EHall::OnKeyFlyStart, this, &StageCardLockSkin::OnKeyFlyStart);
}

void StageCardLockSkin::OnLockSkinClick() {
  if (!curItemModel) return;
  Core::Util::ShowTips(IsTeaser(*curItemModel) ? "敬请期待" : "上一阶段还未完成");
}

// Bound covers all hear this event, and the one with the matching stage takes the key. The
// sequence is key flight, flyEnd, the lock's opening animation, the lock's fade, then unlockEnd.
void StageCardLockSkin::OnKeyFlyStart(const Core::Payload& obj) {
  const auto& [unlockEnd, keyRef, flyEnd, stage] =
      obj.As<std::tuple<KeyFlyCallback, engine::Ref<engine::GameObject>, KeyFlyCallback, int>>();
  if (!curItemModel || stage != curItemModel->StageID) return;
  engine::GameObject* key = keyRef.get();
  auto* lock = lockAnimation.get();
  // With nothing to animate, both steps still run, in order, so that the unlock does not stall.
  if (!key || !lock) {
    if (flyEnd) flyEnd();
    if (unlockEnd) unlockEnd();
    return;
  }
  const engine::Vec3 to = lock->transform().position();
  if (auto* tip = txtLockTip.get()) engine::DOFade(tip, 0.f, kLockFadeDuration);
  // Kept in members so that FinishOwedSteps can run them if the cover is recycled midway. Whoever
  // runs one swaps it for null first, so it runs once.
  pendingFly_ = flyEnd;
  pendingEnd_ = unlockEnd;
  auto seq = engine::DOTween::Sequence();
  seq->Append(engine::DOMoveY(key, to.y, kKeyFlyDuration));
  // X and Y are separate tweens joined in time, which lets the sideways movement have its own
  // easing.
  seq->Join(engine::DOMoveX(key, to.x, kKeyFlyDuration)->SetEase(engine::Ease::InOutBack).shared_from_this());
  // The target is what lets FinishOwedSteps stop the whole sequence with Kill(this).
  seq->SetTarget(this);
  engine::Ref<StageCardLockSkin> self(this);
  auto runEnd = [self] {
    if (auto* s = self.get()) {
      auto end = std::exchange(s->pendingEnd_, nullptr);
      if (end) end();
    }
  };
  seq->OnComplete([self, runEnd] {
    auto* skin = self.get();
    if (!skin) return;
    if (auto fly = std::exchange(skin->pendingFly_, nullptr)) fly();
    auto* lockAnim = skin->lockAnimation.get();
    // Without the lock the animation and the fade are skipped, but the scroll to the new stage
    // still has to follow.
    if (!lockAnim) return runEnd();
    lockAnim->SetAnimation(0, "animation2", false)->Complete.Add([self, runEnd] {
      auto* s = self.get();
      auto* l = s ? s->lockAnimation.get() : nullptr;
      if (!l) return runEnd();
      engine::DOFade(l, 0.f, kLockFadeDuration)->OnComplete(runEnd);
    });
  });
}

// Completes an unlock that recycling or destruction cuts short. It takes over the callbacks and
// the fading flag, stops the tweens, and runs what is left on the next frame. With nothing owed it
// returns at once, so repeated calls do no harm.
void StageCardLockSkin::FinishOwedSteps() {
  auto fly = std::exchange(pendingFly_, nullptr);
  auto end = std::exchange(pendingEnd_, nullptr);
  bool fading = std::exchange(fading_, false);
  if (!fly && !end && !fading) return;
  engine::DOTween::Kill(this);
  if (auto* l = lockAnimation.get()) engine::DOTween::Kill(l);
  // Next frame: this runs inside the list's recycling, which must not change the list itself.
  engine::World::Current().scheduler().After(nullptr, 0, [fly, end, fading] {
    // Works on captured copies and does not touch the cover, which may be destroyed by this time.
    if (fly) fly();
    if (end) end();
    // These are the two notices the fade would have sent at its end; without them the mask would
    // stay up.
    if (fading) {
      ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(false));
      ZefGL::UI().Notify(Core::EHall::OnForeShowCardMoveDone);
    }
  });
}

// Fades the cover over unlockDuration, the same time the teaser icons take to fly to their game
// cards.
void StageCardLockSkin::OnScrollDone(const Core::Payload& obj) {
  if (!curItemModel || obj.Get<0, int>() != curItemModel->StageID) return;
  auto* group = canvasGroup.get();
  if (!group) return;
  // Records that the mask still has to be lowered, and makes BoundCoverOf pass this cover over.
  fading_ = true;
  engine::Ref<StageCardLockSkin> self(this);
  engine::DOFade(group, 0.f, unlockDuration)->OnComplete([self] {
    // Reset before OnRecycle below; otherwise FinishOwedSteps would send both notices a second
    // time.
    if (auto* s = self.get()) s->fading_ = false;
    ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(false));
    ZefGL::UI().Notify(Core::EHall::OnForeShowCardMoveDone);
    // Looked up again because a handler of the notices above may have destroyed the cover.
    if (auto* s = self.get()) {
      s->gameObject()->SetActive(false);
      s->OnRecycle();
    }
  });
}

// Shared by recycling and destruction. The owed steps come first, because killing the group's fade
// further down would otherwise lose the notices sent at its end.
void StageCardLockSkin::Release() {
  FinishOwedSteps();
  for (auto& r : allCard)
    if (auto* icon = r.get()) engine::GameObject::Destroy(icon->gameObject());
  allCard.clear();
  if (auto* tip = txtLockTip.get()) {
    engine::DOTween::Kill(tip);
    engine::Color c = tip->color();
    c.a = 1;
    tip->SetColor(c);
  }
  if (auto* group = canvasGroup.get()) {
    engine::DOTween::Kill(group);
    // The cover is used again for other records, so it has to be opaque when it next appears.
    group->SetAlpha(1);
  }
  regs_.Clear();
}

// Runs at the end of the fade and again when the stage card is recycled; the second call finds the
// icons and owed steps already cleared.
void StageCardLockSkin::OnRecycle() {
  Release();
  if (auto* b = gameObject()->GetComponent<engine::Button>()) b->onClick.Clear();
}

void StageCardLockSkin::OnDestroy() { Release(); }

}  // namespace Hall::Scripts
