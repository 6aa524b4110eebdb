// A component that runs a state machine on the engine's cycle, with a one-step "back".
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <stack>
#include <string>

#include "core/StateMachine.h"
#include "engine/component.h"
#include "engine/log.h"

namespace Core {

template <class T>
class StateSystem : public engine::Component {
 public:
  std::function<void(const T&)> OnStateChanged;

  void ChangeState(const T& state, bool saveState = false) {
    try {
      if (saveState) mStateStack.push(mState->CurrentState());
      // CurrentState throws while the machine is empty, so initStates has to add at least one
      // state before any switch.
      engine::Log::Info("切换状态：" + StateMachine<T>::LabelText(mState->CurrentState()) + " -> " +
                        StateMachine<T>::LabelText(state));
      mState->ChangeState(state);
      // Reached only after the old state's onStop and the new one's onStart have run; entering
      // through OnEnable does not call it.
      if (OnStateChanged) OnStateChanged(state);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
      throw;
    }
  }
  // Back one step; the older history is dropped.
  bool BackState() {
    if (mStateStack.empty()) return false;
    // Copied because the stack is emptied next. After saved switches A to B to C, the first call
    // returns to B and a second one gives false.
    T label = mStateStack.top();
    mStateStack = {};
    ChangeState(label, false);
    return true;
  }
  const T& currentState() const { return mState->CurrentState(); }
  StateMachine<T>& machine() { return *mState; }
  // A state without per-frame work waits for nothing.
  double NextUpdateIn() const override {
    // The machine is null until Awake has run.
    return mState && mState->HasUpdate() ? 0.0 : std::numeric_limits<double>::infinity();
  }

 protected:
  virtual void initialize() {}
  virtual void initStates() {}
  void Awake() override {
    mState = std::make_unique<StateMachine<T>>();
    mStateStack = {};
    initialize();
    initStates();
  }
  // Every enable starts again at the entry state, the first one added, not at the state that was
  // current when disabled.
  void OnEnable() override { mState->OnStart(); }
  void Update() override { mState->OnUpdate(); }
  void OnDisable() override { mState->OnStop(); }

  std::unique_ptr<StateMachine<T>> mState;
  std::stack<T> mStateStack;
};

}  // namespace Core
