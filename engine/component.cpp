/*
 * Derives a component's short name from its dynamic type, using the raw type name if demangling
 * fails.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

std::string Component::TypeName() const {
  const std::type_info& t = typeid(*this);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && d ? d.get() : t.name();
  auto lt = n.find('<');
  // Searching back from "<" ignores namespaces in template arguments: a::Box<b::C> gives
  // Box<b::C>.
  auto colon = n.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  return colon == std::string::npos ? n : n.substr(colon + 2);
}

}  // namespace engine
