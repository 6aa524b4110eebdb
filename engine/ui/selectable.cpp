/*
 * Turns pointer events into a pressed tint, button clicks and toggle flips, ignoring presses and
 * clicks while the control, or a canvas group on it or above it, is not interactable.
 */
#include "engine/ui/selectable.h"

#include "engine/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void Selectable::Awake() {
  if (!target_) target_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // Otherwise the pressed tint would come back if the control were re-enabled before the pointer
  // is released.
  if (!on) pressed_ = false;
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (auto* group = g->GetComponent<CanvasGroup>(); group && !group->interactable) return false;
  return true;
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

// Not gated by IsInteractable: a group switched off mid-press must not leave pressed_ stuck.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Press();
}

void Button::Press() { onClick.Invoke(); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Stored and shown before the listeners run, so isOn() already matches the value they receive.
  isOn_ = on;
  Refresh();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Refresh();
}

void Toggle::Refresh() {
  if (auto* g = graphic_.get()) g->SetActive(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace engine
