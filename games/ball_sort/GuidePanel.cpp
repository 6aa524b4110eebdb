#include "games/ball_sort/GuidePanel.h"

#include "core/Events.h"
#include "core/GuideBubble.h"
#include "core/Ports.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"

namespace ShiGuanGame::Scripts {

void GuidePanel::OnInit() {
  BasePanel::OnInit();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
}

void GuidePanel::OnOpen() {
  BasePanel::OnOpen();
  if (!subs_.empty()) return;
  subs_.On(Core::Bus::Sys, Core::EGuide::OnOneStepStart, this, &GuidePanel::OnOneStepStart);
  subs_.On(Core::Bus::Sys, Core::EGuide::GuideFinished, this, &GuidePanel::GuideFinished);
}

void GuidePanel::PointStepAt(int step, engine::GameObject* tube, engine::Vec3 mouth) {
  if (step < 0 || step >= static_cast<int>(allGuideView.size())) return;
  engine::GameObject* pic = allGuideView[step].get();
  if (!pic) return;
  pic->transform().SetPosition({mouth.x + kPictureFromMouth.x, mouth.y + kPictureFromMouth.y, 0});
  if (handRest_.size() < allGuideView.size()) handRest_.resize(allGuideView.size());
  if (auto* hand = pic->Find("imgHand")) {
    // The picture's centre is its rectangle's middle: from there to the finger tip, y up.
    const engine::Vec2 tipFromCentre{kHandTipInPicture.x - kHandSize.x / 2, kHandSize.y / 2 - kHandTipInPicture.y};
    hand->transform().SetPosition({mouth.x - tipFromCentre.x, mouth.y + kHandRestAboveMouth - tipFromCentre.y, 0});
    handRest_[step] = hand->transform().localPosition();
  }
  if (auto* bubble = pic->Find("txtGuide")) {
    bubble->transform().SetPosition({0, kBubbleY, 0});
    if (auto* tail = bubble->GetComponent<Core::GuideBubble>()) tail->PointAt(tube);
  }
}

void GuidePanel::StopHands() {
  for (size_t i = 0; i < allGuideView.size(); ++i)
    if (auto* pic = allGuideView[i].get())
      if (auto* hand = pic->Find("imgHand")) {
        engine::DOTween::Kill(hand);
        if (i < handRest_.size()) hand->transform().SetLocalPosition(handRest_[i]);
      }
}

void GuidePanel::OnOneStepStart(const Core::Payload& obj) {
  int n = obj.Get<0, int>();
  StopHands();
  for (auto& v : allGuideView)
    if (auto* g = v.get()) g->SetActive(false);
  if (n < static_cast<int>(allGuideView.size())) {
    if (auto* g = allGuideView[n].get()) {
      g->SetActive(true);
      // The hand taps the tube's mouth until the player does.
      if (auto* hand = g->Find("imgHand"); hand && n < static_cast<int>(handRest_.size())) {
        engine::Vec3 rest = handRest_[n];
        engine::DOLocalMove(hand, {rest.x, rest.y - kHandTapDepth, rest.z}, kHandTapHalf)
            ->SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
      }
    }
  } else {
    Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
  }
}

void GuidePanel::GuideFinished(const Core::Payload&) {
  StopHands();
  Core::Lobby::SetBarInteractable(true);
  OnClose();
}

void GuidePanel::Unregister() {
  subs_.Clear();
}

void GuidePanel::OnDisable() { Unregister(); }

}  // namespace ShiGuanGame::Scripts
