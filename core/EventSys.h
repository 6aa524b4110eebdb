// The event bus: handlers keyed by a 16-bit event number, their payloads, and handler identity.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core {

// A payload read in another shape than it was raised with. A programming error: thrown, never caught.
class InvalidCastError : public std::bad_cast {
 public:
  explicit InvalidCastError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

namespace detail {
// Readable name of a type for error messages ("std::string", "int", ...).
std::string TypeName(const std::type_info& type);

// Text literals are kept as std::string so that ("ShiGuan", 1, 2) reads back as
// (std::string, int, int), the shape the handlers ask for.
template <typename V>
using PayloadValue = std::conditional_t<std::is_same_v<std::decay_t<V>, const char*> ||
                                            std::is_same_v<std::decay_t<V>, char*>,
                                        std::string, std::decay_t<V>>;

template <typename T>
struct IsTuple : std::false_type {};
template <typename... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};

template <typename E, bool = std::is_enum_v<E>>
struct IsEventEnum : std::false_type {};
template <typename E>
struct IsEventEnum<E, true> : std::bool_constant<std::is_same_v<std::underlying_type_t<E>, uint16_t>> {};
}  // namespace detail

// An event is a value of an enumeration with a 16-bit unsigned underlying type.
template <typename E>
inline constexpr bool IsEventEnum = detail::IsEventEnum<E>::value;

// Absent, or a tuple of one to four values. Immutable and cheap to copy. Callbacks travel as
// std::function values: Payload::Of(std::function<void(bool)>(reply)).
class Payload {
 public:
  Payload() = default;  // absent

  template <typename... Vs>
  static Payload Of(Vs&&... values) {
    static_assert(sizeof...(Vs) >= 1 && sizeof...(Vs) <= 4, "a payload holds one to four values");
    using Tuple = std::tuple<detail::PayloadValue<Vs>...>;
    Payload p;
    p.holder_ = std::make_shared<const Holder<Tuple>>(Tuple(std::forward<Vs>(values)...));
    return p;
  }

  bool HasValue() const { return holder_ != nullptr; }

  // Present and of exactly this tuple shape.
  template <typename Tuple>
  bool Is() const {
    return holder_ && holder_->TupleType() == typeid(Tuple);
  }

  // The whole tuple, e.g. As<std::tuple<std::string, int, int>>(); InvalidCastError on another
  // shape or an absent payload.
  template <typename Tuple>
  const Tuple& As() const {
    static_assert(detail::IsTuple<Tuple>::value, "As<> takes a std::tuple<...> shape");
    if (!Is<Tuple>()) throw InvalidCastError(Mismatch(TupleName<Tuple>()));
    return static_cast<const Holder<Tuple>&>(*holder_).value;
  }

  // Element I, which must be a V: Get<0, std::string>(); InvalidCastError otherwise.
  template <std::size_t I, typename V>
  const V& Get() const {
    if (!holder_ || I >= holder_->Size() || holder_->TypeAt(I) != typeid(V))
      throw InvalidCastError(
          Mismatch("element " + std::to_string(I) + " of type " + detail::TypeName(typeid(V))));
    return *static_cast<const V*>(holder_->At(I));
  }

  // "absent" or the tuple's shape, e.g. "(std::string, int, int)".
  std::string ShapeName() const;

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual const std::type_info& TupleType() const = 0;
    virtual std::string Shape() const = 0;
    virtual std::size_t Size() const = 0;
    virtual const std::type_info& TypeAt(std::size_t i) const = 0;
    virtual const void* At(std::size_t i) const = 0;
  };

  template <typename Tuple>
  struct Holder final : HolderBase {
    explicit Holder(Tuple v) : value(std::move(v)) {}
    const std::type_info& TupleType() const override { return typeid(Tuple); }
    std::string Shape() const override { return TupleName<Tuple>(); }
    std::size_t Size() const override { return std::tuple_size_v<Tuple>; }
    const std::type_info& TypeAt(std::size_t i) const override {
      return std::apply([i](const auto&... e) -> const std::type_info& {
        const std::type_info* types[] = {&typeid(e)...};
        return *types[i];
      }, value);
    }
    const void* At(std::size_t i) const override {
      return std::apply([i](const auto&... e) -> const void* {
        const void* ptrs[] = {static_cast<const void*>(&e)...};
        return ptrs[i];
      }, value);
    }
    Tuple value;
  };

  template <typename Tuple>
  static std::string TupleName() {
    return []<std::size_t... Is>(std::index_sequence<Is...>) {
      std::string s = "(";
      ((s += std::string(Is == 0 ? "" : ", ") + detail::TypeName(typeid(std::tuple_element_t<Is, Tuple>))), ...);
      return s + ")";
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
  }

  std::string Mismatch(const std::string& expected) const;

  std::shared_ptr<const HolderBase> holder_;
};

// A handler with an identity: two handlers are equal when they call the same operation on the same
// receiver (or, without a receiver, the same function). A null handler equals nothing, not even
// itself. A lambda has no identity of its own; it gets one only through Keyed(receiver, key, fn).
class Handler {
 public:
  using Fn = std::function<void(const Payload&)>;

  Handler() = default;  // null
  Handler(std::nullptr_t) {}

  // Handler::Of(this, &GameMgr::OnGameStart). A null receiver or method gives a null handler.
  template <typename T, typename C>
  static Handler Of(T* receiver, void (C::*method)(const Payload&)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the receiver's class");
    if (!receiver || !method) return {};
    C* target = receiver;
    return Make([target, method](const Payload& p) { (target->*method)(p); }, target, method);
  }
  template <typename T, typename C>
  static Handler Of(const T* receiver, void (C::*method)(const Payload&) const) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the receiver's class");
    if (!receiver || !method) return {};
    const C* target = receiver;
    return Make([target, method](const Payload& p) { (target->*method)(p); }, target, method);
  }
  // A free function or a static member function.
  static Handler Of(void (*function)(const Payload&)) {
    if (!function) return {};
    return Make(function, nullptr, function);
  }
  // A callable under an explicit identity: equal to another Keyed handler with the same receiver and key.
  static Handler Keyed(const void* receiver, std::string key, Fn fn);

  bool IsNull() const { return !fn_; }
  explicit operator bool() const { return !IsNull(); }
  void operator()(const Payload& msg) const { fn_(msg); }

  friend bool operator==(const Handler& a, const Handler& b);

 private:
  template <typename K>
  static bool SameKey(const void* a, const void* b) {
    return *static_cast<const K*>(a) == *static_cast<const K*>(b);
  }
  template <typename K>
  static Handler Make(Fn fn, const void* receiver, K key) {
    Handler h;
    h.fn_ = std::move(fn);
    h.receiver_ = receiver;
    h.keyType_ = &typeid(K);
    h.key_ = std::make_shared<const K>(key);
    h.sameKey_ = &SameKey<K>;
    return h;
  }

  Fn fn_;
  const void* receiver_ = nullptr;
  const std::type_info* keyType_ = nullptr;
  std::shared_ptr<const void> key_;
  bool (*sameKey_)(const void*, const void*) = nullptr;
};

// One registration: the handler given to RegHandler, never changed afterwards.
struct CancleTokenActionWrap {
  explicit CancleTokenActionWrap(Handler callBack) : CallBack(std::move(callBack)) {}
  const Handler CallBack;
};

// Synchronous event bus. Handlers are keyed by the event's number only, so events of different
// enumerations with the same number are one event here. Main thread only.
//
// Notify walks the live list by position, re-reading its length at each step: a handler added
// during the walk is called in it; removing an entry at or before the current position makes the
// entry that moves onto that position miss this walk. The walk holds the list and the current entry
// by shared ownership, so a handler may remove itself, destroy its receiver or drop the event's whole
// list (UnRegHandler(notification)) without the walk touching freed memory. A list dropped that way
// is detached: the walk finishes over what that list still holds (entries behind the current one
// are still called this time), while registrations made afterwards go to a fresh list for the
// number and wait for the next Notify.
class EventSys {
 public:
  EventSys() = default;
  EventSys(const EventSys&) = delete;
  EventSys& operator=(const EventSys&) = delete;

  // Appends action unless an equal handler is already registered for the event. A null handler is
  // appended every time and skipped by Notify.
  template <typename E>
  void RegHandler(E notification, Handler action) {
    RegNumber(Number(notification), std::move(action));
  }
  // Drops the event's list with everyone's handlers on this bus.
  template <typename E>
  void UnRegHandler(E notification) {
    UnRegNumber(Number(notification));
  }
  // Removes the first registration equal to action; nothing when there is none.
  template <typename E>
  void UnRegHandler(E notification, const Handler& action) {
    UnRegNumber(Number(notification), action);
  }
  // Calls every handler of the event with msg. A handler's exception propagates: the handlers
  // behind it miss this notification and every registration stays.
  template <typename E>
  void Notify(E notification, const Payload& msg = {}) {
    NotifyNumber(Number(notification), msg);
  }

  // Number of entries registered for the event (null entries included); 0 without a list.
  template <typename E>
  std::size_t HandlerCount(E notification) const {
    return CountNumber(Number(notification));
  }
  // Whether the event has a list (possibly empty) on this bus.
  template <typename E>
  bool HasList(E notification) const {
    return notifyActions.count(Number(notification)) != 0;
  }

 private:
  using ActionList = std::vector<std::shared_ptr<const CancleTokenActionWrap>>;

  template <typename E>
  static uint16_t Number(E notification) {
    // The compile-time form of the invalid-cast error: only enumerations over uint16_t are events.
    static_assert(IsEventEnum<E>, "invalid cast: an event must be an enum with underlying type uint16_t");
    return static_cast<uint16_t>(notification);
  }

  void RegNumber(uint16_t number, Handler action);
  void UnRegNumber(uint16_t number);
  void UnRegNumber(uint16_t number, const Handler& action);
  void NotifyNumber(uint16_t number, const Payload& msg);
  std::size_t CountNumber(uint16_t number) const;

  static bool TryGetActionWrap(const ActionList& handlers, const Handler& action,
                               std::shared_ptr<const CancleTokenActionWrap>& cancleTokenActionWrap);

  std::unordered_map<uint16_t, std::shared_ptr<ActionList>> notifyActions;
};

}  // namespace Core
