// The hint view: the memorising banner with its timer, then the bout's target picture.
#pragma once
#include "core/EventSys.h"
#include "core/Subscriptions.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {

class HintView : public engine::Component {
 public:
  static constexpr float kTextSlide = 0.6f;
  static constexpr float kImageSlide = 0.4f;

  engine::Ref<engine::Image> sliderMemoryDuration;  // a filled bar: its fill is the slider's 0..1
  engine::Ref<engine::GameObject> memoryHint;
  engine::Ref<engine::Image> imgTargetHint;
  engine::Ref<engine::Image> imgTargetHintBG;
  engine::Ref<engine::GameObject> targetHint;
  engine::SpritePtr targetSprite;
  FanPaiGame::Script::Model::LevelParamData curLevelParamData;

  void OnInit();
  void OnBoutStart(int boutNum);
  void OnAnswerStart();
  void OnRandomTargetSprite(const engine::SpritePtr& sprite);
  void ShowHintText();
  void HideHintText();
  void ShowHintImage();
  void HideHintImage();
  float SliderValue() const;

  std::string TypeName() const override { return "HintView"; }

 protected:
  void OnDestroy() override;

 private:
  void OnGameStart(const Core::Payload& obj);
  void SetSlider(float v);
  Core::Subscriptions subs_;
};

}  // namespace FanPaiGame::Scripts
