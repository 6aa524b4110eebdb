// The ball-sort guide: one picture per step over a dimmed board; taps go to the highlighted tube.
#pragma once
#include <vector>

#include "core/Subscriptions.h"
#include "core/BasePanel.h"
#include "core/EventSys.h"
#include "engine/math.h"

namespace ShiGuanGame::Scripts {

class GuidePanel : public Core::BasePanel {
 public:
  // Each step's picture holds an arrow, the hand "imgHand" and the bubble "txtGuide" (a
  // `Core::GuideBubble`, its tail pointing at the step's tube).
  std::vector<engine::Ref<engine::GameObject>> allGuideView;  // steps 0 ... 3

  // Where the pieces sit around the mouth of the step's tube (world units, y up). The picture's
  // own mouth point is (400, 420) of its 600 x 500; the hand's finger tip (110, 230) of 200 x 250.
  static constexpr engine::Vec2 kPictureFromMouth{-100, 170};
  static constexpr engine::Vec2 kHandTipInPicture{110, 230};
  static constexpr engine::Vec2 kHandSize{200, 250};
  static constexpr float kHandRestAboveMouth = 30;
  static constexpr float kHandTapDepth = 24;     // the tap motion: down and back up, endlessly
  static constexpr float kHandTapHalf = 0.4f;    // seconds each way
  static constexpr float kBubbleY = -570;        // the bubble sits under the board

  void OnInit() override;
  void OnOpen() override;
  // Lays step n's picture and hand out around a tube's mouth (a world position); the bubble's tail
  // points at the tube.
  void PointStepAt(int step, engine::GameObject* tube, engine::Vec3 mouth);

 protected:
  void OnDisable() override;  // hidden: both registrations go

 private:
  void OnOneStepStart(const Core::Payload& obj);
  void GuideFinished(const Core::Payload& obj);
  void Unregister();
  void StopHands();
  Core::Subscriptions subs_;
  std::vector<engine::Vec3> handRest_;  // each step's hand at rest (local)
};

}  // namespace ShiGuanGame::Scripts
