// Observable values and multicast callback lists.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Callbacks called in subscription order; adding or removing during a call affects later calls.
template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    entries_->push_back({next_, std::move(fn)});
    return next_++;
  }
  void Remove(int id) {
    for (auto it = entries_->begin(); it != entries_->end(); ++it)
      if (it->id == id) {
        entries_->erase(it);
        return;
      }
  }
  void Clear() { entries_->clear(); }
  size_t size() const { return entries_->size(); }
  void Invoke(Args... args) const {
    auto snapshot = *entries_;
    for (auto& e : snapshot)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  int next_ = 1;
};

// A value that notifies its observers when it changes. A new observer is called at once with the
// current value.
template <class T>
class ReactiveProperty {
 public:
  ReactiveProperty() = default;
  explicit ReactiveProperty(T v) : value_(std::move(v)) {}

  const T& Value() const { return value_; }
  void SetValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    observers_.Invoke(value_);
  }
  void SetValueAndForceNotify(T v) {
    value_ = std::move(v);
    observers_.Invoke(value_);
  }
  // Returns an id for Unsubscribe.
  int Subscribe(std::function<void(const T&)> fn) {
    int id = observers_.Add(fn);
    fn(value_);
    return id;
  }
  void Unsubscribe(int id) { observers_.Remove(id); }
  void ClearObservers() { observers_.Clear(); }
  size_t observerCount() const { return observers_.size(); }

 private:
  T value_{};
  CallbackList<const T&> observers_;
};

}  // namespace engine
