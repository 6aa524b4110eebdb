// Base of everything that can be destroyed (objects and components), and weak handles to it.
#pragma once
#include <memory>

namespace engine {

class Object;

// Shared between an object and the handles that point at it; cleared when the object dies.
struct ObjectToken {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
  virtual ~Object() { token_->ptr = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<ObjectToken>& token() const { return token_; }
  std::weak_ptr<ObjectToken> weak() const { return token_; }
  // True from Destroy() until the object is actually gone at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  bool destroying_ = false;
  friend class World;
  friend class GameObject;

 private:
  std::shared_ptr<ObjectToken> token_;
};

// A weak handle: reads as empty (nullptr) once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : token_(obj ? static_cast<const Object*>(obj)->weak() : std::weak_ptr<ObjectToken>()) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    auto t = token_.lock();
    return t && t->ptr ? static_cast<T*>(t->ptr) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::weak_ptr<ObjectToken> token_;
};

}  // namespace engine
