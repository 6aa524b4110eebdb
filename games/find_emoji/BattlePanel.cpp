#include "games/find_emoji/BattlePanel.h"

#include "core/Events.h"
#include "core/ObjectPool.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/world.h"
#include "games/find_emoji/EmojiCard.h"
#include "games/find_emoji/EmojiMgr.h"
#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/GameMgr.h"

namespace Emoji::Scripts {

namespace {

void PlayOnce(engine::GameObject* mark, const char* animation) {
  if (auto* anim = mark ? mark->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr) {
    anim->Reset();
    anim->SetAnimation(0, animation, false);
  }
}
}  // namespace

void BattlePanel::OnInit() {
  BasePanel::OnInit();
  if (auto* board = emojiMgr.get()) board->OnInit();
  if (auto* mgr = Mgr::GameMgr::Ins) {
    engine::Ref<BattlePanel> self(this);
    mgr->OnAnswerRight.Add([self](EmojiCard* card) {
      if (auto* p = self.get()) p->OnAnswerRight(card);
    });
    mgr->OnAnswerError.Add([self](EmojiCard* card) {
      if (auto* p = self.get()) p->OnAnswerError(card);
    });
  }
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &BattlePanel::OnGameStart);
}

void BattlePanel::SetMask(bool on) {
  maskRaised_ = on;
  Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(on));
}

void BattlePanel::OnDestroy() {
  subs_.Clear();
  // Left in the middle of a reshuffle or a shake: the timer that would lift the blocker dies with
  // this panel, and the lobby must not stay blocked.
  if (maskRaised_ && Core::ZefGL::Created()) SetMask(false);
  Core::ObjectPool::Ins().Clear(kRightMarkKey);
  Core::ObjectPool::Ins().Clear(kWrongMarkKey);
}

void BattlePanel::OnGameStart(const Core::Payload&) { RandomPos(); }

engine::GameObject* BattlePanel::CardArea() const {
  auto* board = emojiMgr.get();
  return board ? board->gameObject() : nullptr;
}

float BattlePanel::CellSize() const {
  auto* board = emojiMgr.get();
  auto* grid = board ? board->gridLayoutGroup.get() : nullptr;
  return grid ? grid->cellSize.x : 0.f;
}

void BattlePanel::RandomPos() {
  EmojiRules::Shuffle(CardPos);
  if (auto* area = CardArea())
    for (size_t i = 0; i < CardPos.size() && static_cast<int>(i) < area->childCount(); ++i)
      engine::DOLocalMove(area->GetChild(static_cast<int>(i)), {CardPos[i].x, CardPos[i].y, 0}, kMoveDuration);
  SetMask(false);
}

void BattlePanel::Gather() {
  auto* area = CardArea();
  if (!area) return;
  for (int i = 0; i < area->childCount(); ++i) {
    engine::GameObject* card = area->GetChild(i);
    // A shake still running would fight the move and leave the card off its place.
    engine::DOTween::Kill(card, true);
    const engine::Vec3 p = card->transform().localPosition();
    CardPos.push_back({p.x, p.y});
    engine::DOLocalMove(card, {0, 0, 0}, kMoveDuration);
  }
}

void BattlePanel::OnAnswerRight(EmojiCard* card) {
  if (!card || !rightMarkTemplate) return;
  engine::GameObject* cardGo = card->gameObject();
  // The tick lives on its card, so that it travels with it through a reshuffle.
  engine::GameObject* mark = Core::ObjectPool::Ins().CreateObject(kRightMarkKey, rightMarkTemplate, cardGo, {0, 0, 0});
  PlayOnce(mark, "animation2");
  engine::DOShakeScale(cardGo, 1.f, {0.3f, 0.3f, 0.3f}, 7, 90, true);
  if (mark) {
    const float s = CellSize() / EmojiRules::kMarkSize;
    mark->transform().SetLocalScale({s, s, 1});
    mark->transform().SetPosition(cardGo->transform().position());
  }
  Core::Util::RightVibrator();
}

void BattlePanel::OnAnswerError(EmojiCard* card) {
  auto* mgr = Mgr::GameMgr::Ins;
  if (!card || (mgr && mgr->IsGuide())) return;
  Core::Util::ErrorVibrator();
  SetMask(true);
  engine::GameObject* cardGo = card->gameObject();
  engine::GameObject* area = CardArea();
  engine::GameObject* parent = area ? area->parent() : gameObject();
  if (wrongMarkTemplate) {
    engine::GameObject* mark =
        Core::ObjectPool::Ins().CreateObject(kWrongMarkKey, wrongMarkTemplate, parent, {0, 0, 0});
    if (mark) {
      // Sized like the card on screen: the card area is drawn at its own scale.
      const float areaScale = area ? area->transform().localScale().x : 1.f;
      const float s = CellSize() / EmojiRules::kMarkSize * areaScale;
      mark->transform().SetLocalScale({s, s, 1});
      PlayOnce(mark, "animation1");
      mark->transform().SetPosition(cardGo->transform().position());
      mark->SetAsLastSibling();
      Core::ObjectPool::Ins().CollectObject(mark, kMarkReturnDelay);
    }
  }
  engine::DOShakePosition(cardGo, kFeedbackLength, {15, 0, 0}, 15, 180, true, true);
  auto& scheduler = engine::World::Current().scheduler();
  if (!isOnceError) {
    isOnceError = true;
    scheduler.After(this, kGatherDelay, [this] { Gather(); });
    scheduler.After(this, kScatterDelay, [this] { RandomPos(); });
    return;
  }
  // A later wrong tap only shows its feedback: the blocker goes once that is over, unless the tap
  // ended the play (the end keeps it up until its panel opens).
  scheduler.After(this, kFeedbackLength, [this] {
    auto* m = Mgr::GameMgr::Ins;
    if (m && !m->Decided()) SetMask(false);
  });
}

}  // namespace Emoji::Scripts
