/*
 * Shows the two phases of a bout, driven by GameMgr's callback lists. OnBoutStart runs the timer
 * bar, and the end of that tween invokes OnAnswerStart, which this view also hears and answers by
 * swapping the banner for the target picture. The level data has to arrive through OnGameStart
 * before the first bout, since it sets the timer's length.
 */
#include "games/memory/HintView.h"

#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "games/memory/GameMgr.h"

namespace FanPaiGame::Scripts {

using Mgr::GameMgr;

void HintView::OnInit() {
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &HintView::OnGameStart);
  if (auto* mgr = GameMgr::Ins) {
    // OnDestroy does not take these callbacks off the manager's lists, so each one tests its Ref
    // before touching the view.
    engine::Ref<HintView> self(this);
    mgr->OnBoutStart.Add([self](int n) { if (auto* h = self.get()) h->OnBoutStart(n); });
    mgr->OnAnswerStart.Add([self] { if (auto* h = self.get()) h->OnAnswerStart(); });
    mgr->OnUpdateTargetSprite.Add([self](const engine::SpritePtr& s) { if (auto* h = self.get()) h->OnRandomTargetSprite(s); });
  }
  HideHintText();
  HideHintImage();
}

void HintView::OnDestroy() {
  subs_.Clear();
  // The timer's lambdas capture this directly, so the tween must not outlive the view.
  engine::DOTween::Kill(this);
}

void HintView::OnGameStart(const Core::Payload& obj) {
  curLevelParamData = obj.Get<0, FanPaiGame::Script::Model::LevelParamData>();
}

float HintView::SliderValue() const {
  auto* s = sliderMemoryDuration.get();
  return s ? s->fillAmount() : 0.f;
}

void HintView::SetSlider(float v) {
  if (auto* s = sliderMemoryDuration.get()) s->SetFillAmount(v);
}

void HintView::OnBoutStart(int) {
  HideHintImage();
  ShowHintText();
  if (auto* banner = memoryHint.get()) {
    banner->transform().SetAnchoredPosition({400, 0});
    engine::DOLocalMoveX(banner, 0, kTextSlide);
  }
  SetSlider(0);
  // A timer left from an earlier bout would otherwise complete during this one and start the
  // answering phase too early.
  engine::DOTween::Kill(this);
  // With a MemoryDuration of 10 the bar stands at 0.5 after 5 s. Completion invokes the manager's
  // list, not this view's method, so the manager starts accepting answers too.
  engine::DOTween::To([this] { return SliderValue(); }, [this](const float& v) { SetSlider(v); }, 1.f,
                      static_cast<float>(curLevelParamData.MemoryDuration))
      ->SetEase(engine::Ease::Linear)
      .SetTarget(this)
      .OnComplete([] {
        if (auto* mgr = GameMgr::Ins) mgr->OnAnswerStart.Invoke();
      });
}

void HintView::OnAnswerStart() {
  HideHintText();
  ShowHintImage();
  if (auto* img = imgTargetHint.get()) img->SetSprite(targetSprite);
  // SkinStyleID 2 loads "Sprite/FanPai/FanPai_Style2_Front".
  if (auto* bg = imgTargetHintBG.get())
    bg->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/FanPai/FanPai_Style" +
                                                             std::to_string(curLevelParamData.SkinStyleID) + "_Front"));
  if (auto* banner = targetHint.get()) {
    banner->transform().SetAnchoredPosition({0, 200});
    engine::DOLocalMoveY(banner, 0, kImageSlide);
  }
}

void HintView::OnRandomTargetSprite(const engine::SpritePtr& sprite) { targetSprite = sprite; }

void HintView::ShowHintText() {
  if (auto* g = memoryHint.get()) g->SetActive(true);
}
void HintView::HideHintText() {
  if (auto* g = memoryHint.get()) g->SetActive(false);
}
void HintView::ShowHintImage() {
  if (auto* g = targetHint.get()) g->SetActive(true);
}
void HintView::HideHintImage() {
  if (auto* g = targetHint.get()) g->SetActive(false);
}

}  // namespace FanPaiGame::Scripts
