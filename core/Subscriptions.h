// The event registrations one component made, removed together: by Clear() from its destroy hook, and
// by the destructor in any case, so that no entry outlives its receiver even when the component never
// woke and gets no destroy hook. A handler on an engine object reaches it through a weak handle and
// does nothing once the receiver is gone.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/EventSys.h"
#include "core/ZefGL.h"
#include "engine/object.h"

namespace Core {

enum class Bus { UI, Sys, Net };

class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { Clear(); }

  // receiver->method(payload) on every `notification` of `bus`.
  template <typename E, typename T, typename C>
  void On(Bus bus, E notification, T* receiver, void (C::*method)(const Payload&)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the receiver's class");
    Add(bus, notification, Bind(receiver, method));
  }
  // A handler made elsewhere (a lambda under Handler::Keyed, a free function).
  template <typename E>
  void On(Bus bus, E notification, Handler handler) {
    Add(bus, notification, std::move(handler));
  }

  // Removes every registration, in the order they were made.
  void Clear() {
    auto entries = std::move(entries_);
    entries_.clear();
    // A registry dropped since (between test runs) holds none of them any more.
    if (!ZefGL::Created()) return;
    for (auto& e : entries) Of(e.bus).UnRegHandler(e.number, e.handler);
  }
  // Removes this helper's registrations of one event of one bus, keeping the others.
  template <typename E>
  void Off(Bus bus, E notification) {
    const auto number = static_cast<Number>(static_cast<uint16_t>(notification));
    std::vector<Entry> kept, gone;
    for (auto& e : entries_) (e.bus == bus && e.number == number ? gone : kept).push_back(std::move(e));
    entries_ = std::move(kept);
    if (!ZefGL::Created()) return;
    for (auto& e : gone) Of(e.bus).UnRegHandler(e.number, e.handler);
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  static EventSys& Of(Bus bus) {
    switch (bus) {
      case Bus::UI: return ZefGL::UI();
      case Bus::Net: return ZefGL::Net();
      case Bus::Sys: break;
    }
    return ZefGL::Sys();
  }

  // The handler the helper registers: equal for the same receiver and method, so a second On of the
  // same pair is refused by the bus as with Handler::Of.
  template <typename T, typename C>
  static Handler Bind(T* receiver, void (C::*method)(const Payload&)) {
    if (!receiver || !method) return {};
    C* target = receiver;
    std::string key(typeid(C).name());
    key.append(reinterpret_cast<const char*>(&method), sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      engine::Ref<C> weak(target);
      return Handler::Keyed(target, std::move(key), [weak, method](const Payload& p) {
        if (C* live = weak.get()) (live->*method)(p);
      });
    } else {
      return Handler::Keyed(target, std::move(key), [target, method](const Payload& p) { (target->*method)(p); });
    }
  }

 private:
  // Events of several enumerations share a bus by number; the number is all a removal needs.
  enum class Number : uint16_t {};
  struct Entry {
    Bus bus;
    Number number;
    Handler handler;
  };
  template <typename E>
  void Add(Bus bus, E notification, Handler handler) {
    Of(bus).RegHandler(notification, handler);
    entries_.push_back({bus, static_cast<Number>(static_cast<uint16_t>(notification)), std::move(handler)});
  }
  std::vector<Entry> entries_;
};

}  // namespace Core
