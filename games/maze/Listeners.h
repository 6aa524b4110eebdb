// A listener list: callbacks keyed by their owner, called in the order added on a snapshot, so a
// listener may add or remove listeners while being called.
#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Labyrinth::Scripts {

template <class Arg>
class Listeners {
 public:
  using Fn = std::function<void(Arg)>;
  void Add(const void* owner, Fn fn) { list_.emplace_back(owner, std::move(fn)); }
  void Remove(const void* owner) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const auto& e) { return e.first == owner; }), list_.end());
  }
  void Invoke(Arg arg) const {
    const auto snapshot = list_;
    for (const auto& [owner, fn] : snapshot)
      if (Has(owner)) fn(arg);
  }
  bool Has(const void* owner) const {
    return std::any_of(list_.begin(), list_.end(), [&](const auto& e) { return e.first == owner; });
  }
  size_t size() const { return list_.size(); }

 private:
  std::vector<std::pair<const void*, Fn>> list_;
};

}  // namespace Labyrinth::Scripts
