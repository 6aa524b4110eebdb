// Buttons and toggles: tap targets with an interactable state and a pressed tint.
#pragma once
#include <string>

#include "engine/observable.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable here and not switched off by a group above.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* g) { target_ = g; }
  bool pressed() const { return pressed_; }

  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The tint the target graphic is drawn with on top of its own colour.
  Color CurrentTint() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void Awake() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Ref<Graphic> target_;
};

class Button : public Selectable {
 public:
  CallbackList<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // What a tap does, for guides that forward taps and for scripts.
  void Press();
  std::string TypeName() const override { return "Button"; }
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // The checkmark, shown while on.
  void SetGraphic(GameObject* g) { graphic_ = g; Refresh(); }
  CallbackList<bool> onValueChanged;
  void OnPointerClick(PointerEventData& e) override;
  std::string TypeName() const override { return "Toggle"; }

 private:
  void Refresh();
  bool isOn_ = true;
  Ref<GameObject> graphic_;
};

}  // namespace engine
