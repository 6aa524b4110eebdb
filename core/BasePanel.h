// The open and close protocol every panel shares, the invisible touch target and the view helpers.
#pragma once
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace Core {

class BasePanel : public engine::Component {
 public:
  virtual void OnInit() { gameObject()->SetActive(false); }
  virtual void OnOpen() { gameObject()->SetActive(true); }
  virtual void OnClose() { gameObject()->SetActive(false); }
  std::string TypeName() const override { return "BasePanel"; }
};

// Draws nothing but takes touches.
class EmptyRaycast : public engine::TouchCatcher {
 public:
  std::string TypeName() const override { return "EmptyRaycast"; }
};

class ViewExtension {
 public:
  static void SetHide(engine::GameObject* element);
  static void SetShow(engine::GameObject* element);
  static void SetShowState(engine::GameObject* element, bool state);
  static void SetHide(engine::Transform& t) { SetHide(t.gameObject()); }
  static void SetShow(engine::Transform& t) { SetShow(t.gameObject()); }
  static void SetShowState(engine::Transform& t, bool state) { SetShowState(t.gameObject(), state); }

  // The component T on the element itself (empty path) or on the descendant at fullPath.
  template <class T>
  static T* GetCom(engine::GameObject* element, const std::string& fullPath = "") {
    if (fullPath.empty()) return element->GetComponent<T>();
    engine::GameObject* target = element->Find(fullPath);
    T* com = target ? target->GetComponent<T>() : nullptr;
    if (!com) engine::Log::Error(element->name() + " not " + KindName(typeid(T)) + " component!");
    return com;
  }
  template <class T>
  static T* GetCom(engine::Transform& t, const std::string& fullPath = "") {
    return GetCom<T>(t.gameObject(), fullPath);
  }

  // Every tap runs action, after the "Btn" click sound when normalEffectAudio.
  static void BindEvent(engine::Button* button, std::function<void()> action, bool normalEffectAudio = true);
  // Makes the element tappable first when it is not.
  static void BindEvent(engine::GameObject* element, std::function<void()> action, bool normalEffectAudio = true);
  static void BindEvent(engine::Transform& t, std::function<void()> action, bool normalEffectAudio = true) {
    BindEvent(t.gameObject(), std::move(action), normalEffectAudio);
  }

 private:
  // The class name without its namespaces, for messages.
  static std::string KindName(const std::type_info& type);
};

}  // namespace Core
