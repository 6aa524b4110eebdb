// Singleton<T>: the base of plain classes that exist once and are created on first use.
#pragma once
#include <atomic>
#include <mutex>
#include <type_traits>

namespace Core {

// Derive as `class ObjectPool : public Core::Singleton<ObjectPool>`, keep the constructor private and
// befriend Core::Singleton<ObjectPool>. The instance lives for the rest of the process and is never
// destroyed, so no exit-time destruction order can reach a half-torn-down service.
template <typename T>
class Singleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static T& Ins() {
    static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Singleton<T>");
    if (T* existing = ins.load(std::memory_order_acquire)) return *existing;
    std::lock_guard<std::mutex> lock(lockObj);
    T* created = ins.load(std::memory_order_relaxed);
    if (!created) {
      // A throwing constructor leaves ins empty and releases the lock: a later call tries again.
      created = new T();
      ins.store(created, std::memory_order_release);
    }
    return *created;
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline std::mutex lockObj;
  static inline std::atomic<T*> ins{nullptr};
};

}  // namespace Core
