// A test tube: up to four balls, lifting the top ball out and taking a lifted ball in by the colour
// rules, and the cap that drops in when four balls of one colour have landed together.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "games/ball_sort/Model/LevelParamData.h"

namespace engine {
class GameObject;
}

namespace ShiGuanGame::Scripts {

class Ball;
class ShiGuanView;

class ShiGuan : public engine::Component {
 public:
  static constexpr float ShakeDuration = 0.4f;
  static constexpr float ImportDuration = 0.5f;
  static constexpr float PopupAndMoveDuration = 0.05f;
  static constexpr float kLiftDuration = 0.14f;
  static constexpr float kCapDropDuration = 0.3f;

  std::vector<engine::Ref<engine::GameObject>> allSeat;  // bottom seat first
  engine::Ref<engine::GameObject> objCap;
  std::vector<engine::Ref<Ball>> balls;  // bottom first
  engine::Ref<engine::GameObject> gate;
  engine::Ref<engine::GameObject> gateGlow;  // shown while a ball lifted from this tube is held
  engine::Ref<engine::Button> btnBody;
  engine::Ref<ShiGuanView> shiGuanView;
  bool isBallImporting = false;

  int TopBallTypeId() const;
  bool IsColorUniform() const;
  void SetIsColorUniform(bool on);
  engine::GameObject* EmptySeat() const;
  std::vector<int> Colors() const;

  // ballTemplate builds one ball under the given parent.
  using BallFactory = Ball* (*)(engine::GameObject* parent);
  void Init(const Model::LevelParamData* curLevelParam, const std::vector<int>& ballColors, BallFactory ballTemplate,
            ShiGuanView* view);
  void OnClickBtnBody();
  void PopupBall();
  void ImportBall(Ball* ball);
  void IsUniformMonitor();
  void ShowGateGlow(bool on);

 private:
  bool guidedFall_ = false;  // the board's blocker was raised for this fall (during the guide)
};

}  // namespace ShiGuanGame::Scripts
