/*
 * Runs one memory card as a small state machine driven by the manager's events. A bout start turns
 * it up, the answer phase turns it down and opens its button, and a click turns it up again and
 * reports right or wrong to the manager. The manager sends that answer to the cards with the
 * answering card as argument, and the one it names plays the feedback. CurCardState guards the
 * turns: a card that is rotating refuses a new one, so tweens do not overlap.
 */
#include "games/memory/Card.h"

#include <utility>

#include "core/AudioMgr.h"
#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "games/memory/GameMgr.h"

namespace FanPaiGame::Scripts {

namespace {
using Mgr::GameMgr;
constexpr engine::Color kOpaque{1, 1, 1, 1};
constexpr engine::Color kClear{1, 1, 1, 0};
}  // namespace

// "Sprite/FanPai/FanPai_Style1_Icon3" gives "FanPai_Style1_Icon3". A path without a slash is
// returned whole, and no sprite gives an empty name.
std::string Card::SpriteName(const engine::SpritePtr& sprite) {
  if (!sprite) return {};
  const auto slash = sprite->path.find_last_of('/');
  return slash == std::string::npos ? sprite->path : sprite->path.substr(slash + 1);
}

engine::SpritePtr Card::icon() const {
  auto* img = imgIcon.get();
  return img ? img->sprite() : nullptr;
}

void Card::SetIcon(engine::SpritePtr sprite) {
  auto* img = imgIcon.get();
  if (!img) return;
  // A new picture ends any shimmer of the old one.
  StopShimmer();
  // Set after the kill, because a running fade would go on writing its own alpha. A blank card
  // gets alpha 0, and a real picture regains the full alpha that a shimmer had lowered.
  img->SetColor(sprite ? kOpaque : kClear);
  img->SetSprite(std::move(sprite));
}

// A blank card is not a target even while targetSpriteName is still empty, because the null check
// comes before the names are compared.
bool Card::IsTarget() const {
  auto s = icon();
  return s && SpriteName(s) == targetSpriteName;
}

void Card::StopShimmer() {
  if (auto* img = imgIcon.get()) engine::DOTween::Kill(img);
}

void Card::OnInit(const FanPaiGame::Script::Model::LevelParamData& curLevelParam) {
  const std::string style = std::to_string(curLevelParam.SkinStyleID);
  spriteBG = Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/FanPai/FanPai_Style" + style + "_BG");
  spriteFront = Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/FanPai/FanPai_Style" + style + "_Front");
  // The card begins face up to match the initial state Front. The first bout's RotateToFront
  // therefore returns at once, and the card simply shows what it was dealt.
  if (auto* bg = imgBG.get()) bg->SetSprite(spriteFront);
  if (auto* mask = imgErrorMask.get()) mask->SetSprite(spriteFront);

  if (auto* mgr = GameMgr::Ins) {
    // Cards may go before the manager when the scene is torn down: every call checks the card is alive.
    engine::Ref<Card> self(this);
    mgr->OnAnswerStart.Add([self] { if (auto* c = self.get()) c->OnAnswerStart(); });
    mgr->OnBoutStart.Add([self](int n) { if (auto* c = self.get()) c->OnBoutStart(n); });
    mgr->OnBoutWin.Add([self] { if (auto* c = self.get()) c->OnBoutWin(); });
    mgr->OnUpdateTargetSprite.Add([self](const engine::SpritePtr& s) { if (auto* c = self.get()) c->OnUpdateTargetSprite(s); });
    mgr->OnAnswerRight.Add([self](Card* r) { if (auto* c = self.get()) c->OnAnswerRight(r); });
    mgr->OnAnswerError.Add([self](Card* r) { if (auto* c = self.get()) c->OnAnswerError(r); });
  }
  if (auto* b = btnBody.get()) {
    Core::ViewExtension::BindEvent(b, [this] { OnBtnBodyClick(); }, false);
    // The button stays off until OnAnswerStart, so clicks do not count while the player memorises.
    b->SetInteractable(false);
  }
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnUseProp, this, &Card::OnUseProp);
}

void Card::OnDestroy() { subs_.Clear(); }

void Card::RotateToFront(std::function<void(bool)> finishCb) {
  // Turns from Back or ErrorHinting go on. A refused call returns without running finishCb, so a
  // caller must not count on the callback.
  if (CurCardState == CardState::Front || CurCardState == CardState::Rotating) return;
  CurCardState = CardState::Rotating;
  engine::Ref<Card> self(this);
  // The turn goes to 90 degrees in 0.15 s, swaps the faces where the card is too thin to see, then
  // goes back to 0 in another 0.15 s.
  engine::DOLocalRotate(gameObject(), {0, 90, 0}, kHalfTurn)->SetEase(engine::Ease::Linear).OnComplete([self, finishCb] {
    Card* c = self.get();
    if (!c) return;
    // Edge on: the shimmer ends on every card, not only on targets, so no other picture keeps it.
    c->StopShimmer();
    if (auto* img = c->imgIcon.get()) {
      img->SetColor(img->sprite() ? kOpaque : kClear);
      img->gameObject()->SetActive(true);
    }
    if (auto* bg = c->imgBG.get()) bg->SetSprite(c->spriteFront);
    engine::DOLocalRotate(c->gameObject(), {0, 0, 0}, kHalfTurn)->SetEase(engine::Ease::Linear).OnComplete([self, finishCb] {
      Card* c = self.get();
      if (!c) return;
      // Front must be set before the callback: a right answer leads to CardsMgr::OnAnswerRight,
      // which counts the cards in state Front and has to include this one.
      c->CurCardState = CardState::Front;
      if (finishCb) finishCb(c->IsTarget());
    });
  });
}

void Card::RotateToBack() {
  // A card in ErrorHinting passes this check, which lets the end of the error fade turn it back.
  if (CurCardState == CardState::Back || CurCardState == CardState::Rotating) return;
  CurCardState = CardState::Rotating;
  engine::Ref<Card> self(this);
  engine::DOLocalRotate(gameObject(), {0, 90, 0}, kHalfTurn)->SetEase(engine::Ease::Linear).OnComplete([self] {
    Card* c = self.get();
    if (!c) return;
    if (auto* fx = c->choiceEffect.get()) fx->gameObject()->SetActive(false);
    c->StopShimmer();
    // The picture is switched off as a whole object, so the hint shimmer has to switch it on again
    // before it can show through the back.
    if (auto* img = c->imgIcon.get()) img->gameObject()->SetActive(false);
    if (auto* bg = c->imgBG.get()) bg->SetSprite(c->spriteBG);
    engine::DOLocalRotate(c->gameObject(), {0, 0, 0}, kHalfTurn)->SetEase(engine::Ease::Linear).OnComplete([self] {
      if (Card* c = self.get()) c->CurCardState = CardState::Back;
    });
  });
}

void Card::OnBtnBodyClick() {
  // A card still marked wrong accepts a click: it turns again and gives a fresh answer, which
  // restarts the marking.
  if (CurCardState == CardState::Front || CurCardState == CardState::Rotating) return;
  auto* mgr = GameMgr::Ins;
  // The guided player cannot answer wrongly: only the target cards react.
  if (mgr && mgr->IsGuide() && !IsTarget()) return;
  Core::ZefGL::AudioMgr().PlayEffectAudio("Click", 1);
  engine::Ref<Card> self(this);
  RotateToFront([self](bool right) {
    Card* c = self.get();
    // The manager is looked up again because the turn takes 0.3 s and it may be gone by the time
    // the callback runs.
    auto* m = GameMgr::Ins;
    // A turn that ends after the bout was decided (won or lost) reports nothing.
    if (!c || !m || !m->AcceptsAnswers()) return;
    if (right) m->OnAnswerRight.Invoke(c);
    else m->OnAnswerError.Invoke(c);
  });
}

void Card::OnAnswerRight(Card* rightCard) {
  // The event reaches the other cards too, so each compares the pointer with itself.
  if (rightCard != this) return;
  Core::Util::RightVibrator();
  Core::ZefGL::AudioMgr().PlayEffectAudio("Right", 0.5f);
  if (auto* body = scaleBody.get()) engine::DOShakeScale(body, 1.f, {0.3f, 0.3f, 0.3f}, 7, 90, true);
  if (auto* fx = choiceEffect.get()) {
    fx->gameObject()->SetActive(true);
    fx->SetAnimation(0, "animation2", false);
  }
}

void Card::OnAnswerError(Card* card) {
  if (card != this) return;
  Core::Util::ErrorVibrator();
  Core::ZefGL::AudioMgr().PlayEffectAudio("Error", 1);
  // Leaving Front keeps a wrong card out of the count of finds in CardsMgr::OnAnswerRight.
  CurCardState = CardState::ErrorHinting;
  auto* err = imgError.get();
  if (err) {
    err->gameObject()->SetActive(true);
    err->SetColor(kOpaque);
  }
  if (auto* fx = choiceEffect.get()) {
    fx->gameObject()->SetActive(true);
    fx->SetAnimation(0, "animation1", false);
  }
  if (!err) return;
  // The count must rise before the old fade is killed, because the kill runs that fade's callback.
  // On a second wrong answer the count is 2, so the old callback holding 1 returns and the new
  // marking stays up.
  const int mine = ++errorFadeCount_;
  if (auto old = std::exchange(errorFade_, nullptr)) old->Kill();
  engine::Ref<Card> self(this);
  auto done = [self, mine] {
    // A fade stopped because the card is gone turns nothing; nor does one a later answer replaced.
    Card* c = self.get();
    if (!c || c->errorFadeCount_ != mine) return;
    if (auto* e = c->imgError.get()) e->gameObject()->SetActive(false);
    if (auto* fx = c->choiceEffect.get()) fx->gameObject()->SetActive(false);
    c->RotateToBack();
  };
  // The kill follows the completion too, so this one callback serves an ended and a stopped fade.
  errorFade_ = engine::DOFade(err, 0.5f, kErrorFade);
  // The mark fades from full to half alpha three times, jumping back to full in between: 3 x 0.3
  // s, so the card turns back after about 0.9 s.
  errorFade_->SetLoops(kErrorFadeLoops, engine::LoopType::Restart).OnKill(done);
}

void Card::OnUpdateTargetSprite(const engine::SpritePtr& sprite) {
  SetIcon(sprite);
  // Kept apart from the icon: the deal may replace the picture through SetIcon later, and IsTarget
  // then finds that the names differ.
  targetSpriteName = SpriteName(sprite);
}

void Card::OnUseProp(const Core::Payload&) {
  auto* mgr = GameMgr::Ins;
  // Only a hint the manager accepted shows: a refused prop changes nothing.
  if (!mgr || !mgr->isCanUseProp) return;
  // Just the face-down targets shimmer. Cards already found, turning or marked wrong are left
  // alone.
  if (!icon() || CurCardState != CardState::Back || !IsTarget()) return;
  auto* img = imgIcon.get();
  img->SetColor({1, 1, 1, 0});
  img->gameObject()->SetActive(true);
  // The alpha swings between 0 and 0.5, half a second each way. The loop count -1 has no end, so
  // it runs until StopShimmer kills it.
  engine::DOFade(img, 0.5f, kShimmerHalf)->SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear);
}

void Card::OnBoutStart(int) { RotateToFront(); }

void Card::OnAnswerStart() {
  RotateToBack();
  // The button opens while the card is still turning down, but OnBtnBodyClick ignores clicks until
  // that turn is over.
  if (auto* b = btnBody.get()) b->SetInteractable(true);
}

void Card::OnBoutWin() {
  // The win is announced 0.8 s after the last find and a turn lasts 0.3 s, so a turn begun before
  // that find is over and does not block this one.
  RotateToBack();
  if (auto* b = btnBody.get()) b->SetInteractable(false);
}

}  // namespace FanPaiGame::Scripts
