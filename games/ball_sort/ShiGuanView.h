// The board: builds the tubes of a level, holds the lifted ball, checks for victory, runs the guide.
// The board itself is a value of the rules (TubeRules::PlayState): each tap is decided on it at
// once, and the tubes and balls only animate from the board before the tap to the board after it.
#pragma once
#include <functional>
#include <vector>

#include "core/Subscriptions.h"
#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/object.h"
#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/TubeRules.h"

namespace engine {
class GameObject;
}

namespace ShiGuanGame::Scripts {

class Ball;
class ShiGuan;

class ShiGuanView : public engine::Component {
 public:
  // Makers of a tube and a ball from their templates (the scene builder supplies them).
  using TubeFactory = ShiGuan* (*)(engine::GameObject* parent);
  using BallFactory = Ball* (*)(engine::GameObject* parent);
  TubeFactory tubeTemplate = nullptr;
  BallFactory ballTemplate = nullptr;
  engine::Ref<engine::GameObject> topContent;
  engine::Ref<engine::GameObject> bottomContent;
  engine::Ref<engine::GameObject> topShelf, bottomShelf;  // under the rows; a row without tubes hides its own

  Model::LevelParamData curLevelParamData;
  bool hasLevel = false;
  engine::Ref<Ball> curVagromBall;
  std::vector<engine::Ref<ShiGuan>> allShiGuan;
  bool isLifting = false;  // a ball is rising to its gate
  bool vagromAtRest = false;  // the lifted ball hovers at its tube's gate (not hopping, shaking or returning)

  void Init();
  const std::vector<int>* GetBallColorList(int shiGuanIndex) const;
  ShiGuan* CreateShiGuan(const Model::LevelParamData* curLevelParam, const std::vector<int>& allBallColor);
  void VictoryMonitor();
  bool victoryRaised() const { return victoryRaised_; }
  // The rules' decisions on the board value, for the tube that was tapped.
  TubeRules::TapOutcome DecideLift(const ShiGuan* tube);
  TubeRules::TapOutcome DecideDrop(const ShiGuan* tube);
  // Whether the rules have capped the tube (its cap may still be on its way).
  bool IsClosed(const ShiGuan* tube) const;
  int IndexOf(const ShiGuan* tube) const;
  // Lays the rows out now and puts a held ball back over its own tube's gate: the rows move when a
  // tube is added, and the ball (held above the rows) must move with its tube.
  void FollowLiftedBall(bool layoutNow = true);
  // Run when a ball has landed: a settled board with no move left tells the player how out.
  void StuckMonitor();
  // The board as the rules hold it, the held ball still in its tube.
  const TubeRules::BoardState& Board() const { return play_.board; }
  const TubeRules::PlayState& Play() const { return play_; }
  // A ball on its way into a tube: hopping to its gate, shaking back or falling to its seat.
  bool DropInFlight() const;
  // Runs `fn` once no drop is in flight (at once when none is): a guide step waits for its fall.
  void AfterDropsLand(std::function<void()> fn);
  static constexpr const char* kStuckTip = "没有可以走的步了，点重新开始再来一次";
  static constexpr const char* kStuckTipWithProp = "没有可以走的步了，点重新开始，或点灯泡加一根空试管";
  static constexpr const char* kPropFullTip = "已经有十根试管了，不能再加空试管";
  // Whether the prop's extra tube still fits on the board; the bar shows the answer.
  bool CanAddShiGuan() const { return allShiGuan.size() < static_cast<size_t>(Model::kMaxShiGuanCount); }
  void ShowPropAvailability() const;

 protected:
  void OnDestroy() override;
  void Update() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  void SetUpGuide();
  void LayoutRows();
  void KeepBallInHandOverGuide();
  std::vector<std::function<void()>> afterLanding_;
  std::vector<engine::Ref<Ball>> raisedBalls_;  // drawn over the guide's cover while in hand
  Core::Subscriptions subs_;
  TubeRules::PlayState play_;
  bool victoryRaised_ = false;
  float topRowY_ = 0, topShelfY_ = 0;
};

}  // namespace ShiGuanGame::Scripts
