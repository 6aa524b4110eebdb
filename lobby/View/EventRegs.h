// The event registrations a lobby component made, removed together (also from its destructor, so
// that no entry can outlive its receiver even when the component never woke and gets no destroy hook).
#pragma once
#include <cstdint>
#include <vector>

#include "core/EventSys.h"
#include "core/ZefGL.h"

namespace Hall::Scripts {

class EventRegs {
 public:
  enum class Bus { UI, Sys };

  EventRegs() = default;
  EventRegs(const EventRegs&) = delete;
  EventRegs& operator=(const EventRegs&) = delete;
  ~EventRegs() { Clear(); }

  template <typename E>
  void Add(Bus bus, E notification, Core::Handler handler) {
    Of(bus).RegHandler(notification, handler);
    entries_.push_back({bus, notification, std::move(handler)});
  }
  // Removes every registration, in the order they were made.
  void Clear() {
    auto entries = std::move(entries_);
    entries_.clear();
    // A registry dropped since (between test runs) holds none of them any more.
    if (!Core::ZefGL::Created()) return;
    for (auto& e : entries) e.Remove(Of(e.bus));
  }
  bool empty() const { return entries_.empty(); }

 private:
  // Events of several enumerations share the bus by number; the number is all a removal needs.
  enum class Number : uint16_t {};
  struct Entry {
    template <typename E>
    Entry(Bus b, E e, Core::Handler h) : bus(b), number(static_cast<Number>(static_cast<uint16_t>(e))), handler(std::move(h)) {}
    void Remove(Core::EventSys& sys) const { sys.UnRegHandler(number, handler); }
    Bus bus;
    Number number;
    Core::Handler handler;
  };
  static Core::EventSys& Of(Bus bus) { return bus == Bus::UI ? Core::ZefGL::UI() : Core::ZefGL::Sys(); }
  std::vector<Entry> entries_;
};

}  // namespace Hall::Scripts
