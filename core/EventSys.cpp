// The event bus's registration, removal and notification walk, and payload error texts.
#include "core/EventSys.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Core {

namespace detail {
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The name has already been copied, so the buffer from __cxa_demangle can be released here; free
  // also accepts the null left by a failed demangling.
  std::free(demangled);
  // The full spelling of std::string buries the shape in template noise.
  const std::string longString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
  for (auto pos = name.find(longString); pos != std::string::npos; pos = name.find(longString, pos))
    name.replace(pos, longString.size(), "std::string");
  return name;
}
}  // namespace detail

std::string Payload::ShapeName() const { return holder_ ? holder_->Shape() : "absent"; }

std::string Payload::Mismatch(const std::string& expected) const {
  return "invalid cast of event payload: expected " + expected + ", actual " + ShapeName();
}

Handler Handler::Keyed(const void* receiver, std::string key, Fn fn) {
  // KeyTag has its own typeid, so a keyed handler never equals one made by Of, even on the same
  // receiver.
  struct KeyTag {
    std::string key;
    bool operator==(const KeyTag&) const = default;
  };
  if (!fn) return {};
  return Make(std::move(fn), receiver, KeyTag{std::move(key)});
}

bool operator==(const Handler& a, const Handler& b) {
  if (a.IsNull() || b.IsNull()) return false;
  // The key types must match before sameKey_ runs, because it casts both untyped keys to the key
  // type of a.
  return a.receiver_ == b.receiver_ && *a.keyType_ == *b.keyType_ && a.sameKey_(a.key_.get(), b.key_.get());
}

void EventSys::RegNumber(uint16_t number, Handler action) {
  auto& list = notifyActions[number];
  // operator[] leaves a null pointer for a new number, and the other methods dereference the list
  // without a check, so it is filled at once.
  if (!list) list = std::make_shared<ActionList>();
  std::shared_ptr<const CancleTokenActionWrap> existing;
  if (TryGetActionWrap(*list, action, existing)) return;
  list->push_back(std::make_shared<const CancleTokenActionWrap>(std::move(action)));
}

// This drops only the map's reference; a NotifyNumber in progress keeps its list alive through its
// own.
void EventSys::UnRegNumber(uint16_t number) { notifyActions.erase(number); }

void EventSys::UnRegNumber(uint16_t number, const Handler& action) {
  auto it = notifyActions.find(number);
  if (it == notifyActions.end()) return;
  ActionList& list = *it->second;
  for (auto entry = list.begin(); entry != list.end(); ++entry) {
    if (*entry && (*entry)->CallBack == action) {
      // Erasing invalidates the iterators, so the loop must end here. A list emptied this way
      // stays in the map, and HasList still reports it.
      list.erase(entry);
      return;
    }
  }
}

void EventSys::NotifyNumber(uint16_t number, const Payload& msg) {
  auto it = notifyActions.find(number);
  if (it == notifyActions.end()) return;
  // Own references: the list, the entry being called and the payload outlive anything a handler does.
  const std::shared_ptr<ActionList> list = it->second;
  const Payload payload = msg;
  // An index survives the reallocation or shifting a handler can cause, where an iterator would
  // not. With A, B, C, if A removes itself at i = 0, B moves to 0 and the walk goes on with C at
  // 1.
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::shared_ptr<const CancleTokenActionWrap> entry = (*list)[i];
    if (entry && !entry->CallBack.IsNull()) entry->CallBack(payload);
  }
}

std::size_t EventSys::CountNumber(uint16_t number) const {
  auto it = notifyActions.find(number);
  return it == notifyActions.end() ? 0 : it->second->size();
}

bool EventSys::TryGetActionWrap(const ActionList& handlers, const Handler& action,
                                std::shared_ptr<const CancleTokenActionWrap>& cancleTokenActionWrap) {
  for (const auto& entry : handlers) {
    if (entry && entry->CallBack == action) {
      cancleTokenActionWrap = entry;
      return true;
    }
  }
  return false;
}

}  // namespace Core
