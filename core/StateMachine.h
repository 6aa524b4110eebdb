// StateMachine<T>: a small finite-state machine whose states are labels with enter, update and exit callbacks.
#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Core {

// T needs operator< (enum classes, numbers and strings have it). Main thread only.
template <typename T>
class StateMachine {
 public:
  using Action = std::function<void()>;
  using Update = std::function<T()>;

  class State {
   public:
    State(T label_, Action onStart_, Update onUpdate_, Action onStop_)
        : label(std::move(label_)),
          onStart(std::move(onStart_)),
          onUpdate(std::move(onUpdate_)),
          onStop(std::move(onStop_)) {}

    const T label;
    const Action onStart;
    const Update onUpdate;  // its returned label is not used by the machine
    const Action onStop;
  };

  // The first state added becomes current and the entry state, without running its onStart.
  // std::invalid_argument when the label was added before.
  void AddState(T label, Action onStart = {}, Update onUpdate = {}, Action onStop = {}) {
    if (mStateDictionary.count(label))
      throw std::invalid_argument("StateMachine: state " + LabelText(label) + " added twice");
    T key = label;
    auto [it, inserted] = mStateDictionary.emplace(
        std::move(key), State(std::move(label), std::move(onStart), std::move(onUpdate), std::move(onStop)));
    (void)inserted;
    if (!mCurrentState) {
      mCurrentState = &it->second;
      mEnterState = &it->second;
    }
  }

  // Leaves the current state (onStop), then enters newLabel's (onStart); the same label leaves and
  // re-enters. An unknown label throws std::out_of_range before anything runs or changes.
  void ChangeState(const T& newLabel) {
    auto it = mStateDictionary.find(newLabel);
    if (it == mStateDictionary.end())
      throw std::out_of_range("StateMachine: no state " + LabelText(newLabel));
    if (mCurrentState && mCurrentState->onStop) mCurrentState->onStop();
    mPreState = mCurrentState;
    mCurrentState = &it->second;
    if (mCurrentState->onStart) mCurrentState->onStart();
  }

  // Restarts at the entry state; nothing when no state was added.
  void OnStart() {
    if (!mEnterState) return;
    mCurrentState = mEnterState;
    if (mCurrentState->onStart) mCurrentState->onStart();
  }
  void OnUpdate() {
    if (mCurrentState && mCurrentState->onUpdate) mCurrentState->onUpdate();
  }
  // Whether the current state has per-frame work.
  bool HasUpdate() const { return mCurrentState && mCurrentState->onUpdate; }
  // Runs the current state's onStop; the state stays current.
  void OnStop() {
    if (mCurrentState && mCurrentState->onStop) mCurrentState->onStop();
  }

  // std::logic_error when there is no current (or previous) state.
  const T& CurrentState() const {
    if (!mCurrentState) throw std::logic_error("StateMachine: no current state");
    return mCurrentState->label;
  }
  void SetCurrentState(const T& label) { ChangeState(label); }
  const T& PreState() const {
    if (!mPreState) throw std::logic_error("StateMachine: no previous state");
    return mPreState->label;
  }
  const T& EnterState() const {
    if (!mEnterState) throw std::logic_error("StateMachine: no entry state");
    return mEnterState->label;
  }
  bool IsRunning() const {
    if (!mCurrentState) return false;
    if constexpr (std::is_pointer_v<T>) return mCurrentState->label != nullptr;
    return true;
  }

  // A label as text for messages and logs: enums by number, numbers in decimal, texts as they are.
  static std::string LabelText(const T& label) {
    if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<long long>(label));
    } else if constexpr (std::is_arithmetic_v<T>) {
      return std::to_string(label);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
      return std::string(label);
    } else {
      return "(label)";
    }
  }

 private:
  // Map nodes never move, so the state pointers below stay valid.
  std::map<T, State> mStateDictionary;
  const State* mCurrentState = nullptr;
  const State* mPreState = nullptr;
  const State* mEnterState = nullptr;
};

}  // namespace Core
