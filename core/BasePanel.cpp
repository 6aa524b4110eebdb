/*
 * Scales elements to show or hide them and attaches tap handlers to buttons. Binding by element
 * finds or adds its Button, then goes through the Button overload, where the click sound and the
 * null check are. KindName serves the error text of GetCom.
 */
#include "core/BasePanel.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/AudioMgr.h"
#include "core/ZefGL.h"
#include "engine/ui/image.h"

namespace Core {

// The demangled text is malloc memory, hence std::free; if demangling fails the raw name is used.
// "Core::EmptyRaycast" gives "EmptyRaycast".
std::string ViewExtension::KindName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && d ? d.get() : type.name();
  auto colon = n.rfind("::");
  return colon == std::string::npos ? n : n.substr(colon + 2);
}

// The object stays active at zero scale; SetShow then sets scale 1, whatever it was before.
void ViewExtension::SetHide(engine::GameObject* e) { e->transform().SetLocalScale({0, 0, 0}); }
void ViewExtension::SetShow(engine::GameObject* e) { e->transform().SetLocalScale({1, 1, 1}); }
void ViewExtension::SetShowState(engine::GameObject* e, bool state) { state ? SetShow(e) : SetHide(e); }

void ViewExtension::BindEvent(engine::Button* button, std::function<void()> action, bool normalEffectAudio) {
  if (!button) throw std::invalid_argument("BindEvent button is null");
  button->onClick.Add([action = std::move(action), normalEffectAudio] {
    if (normalEffectAudio) ZefGL::AudioMgr().PlayEffectAudio("Btn", 1);
    if (action) action();
  });
}

void ViewExtension::BindEvent(engine::GameObject* element, std::function<void()> action, bool normalEffectAudio) {
  if (!element) throw std::invalid_argument("BindEvent button is null");
  auto* button = element->GetComponent<engine::Button>();
  if (!button) {
    // Only an element with neither graphic gets the invisible one.
    if (!element->GetComponent<engine::Image>() && !element->GetComponent<EmptyRaycast>())
      element->AddComponent<EmptyRaycast>();
    button = element->AddComponent<engine::Button>();
  }
  BindEvent(button, std::move(action), normalEffectAudio);
}

}  // namespace Core
