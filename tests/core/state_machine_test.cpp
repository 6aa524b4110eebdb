// Tests of StateMachine<T>: entry state, transitions with their callbacks, restarts and errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/StateMachine.h"

namespace {

// Drives the state machine through its life: adding states, starting, changing, updating,
// stopping, and the errors on wrong labels. The fixture's callbacks append to a shared log, so a
// test can check which callbacks ran and in what order, often clearing the log first to drop the
// entries of its set-up. The last label is not added to a machine and stands for an unknown state.
enum class S { A, B, C, Missing };
using Log = std::vector<std::string>;

// A machine of A, B, C whose callbacks write "A.start", "B.update", "C.stop" ... into log.
struct Fixture {
  Core::StateMachine<S> machine;
  Log log;
  Fixture() {
    // The callbacks capture this to reach the log, so a Fixture must stay where it was built; a
    // copy's machine would still write into the first one's log. Each update returns its own
    // label, so updating leaves the state as it is.
    for (auto [label, name] : {std::pair{S::A, "A"}, std::pair{S::B, "B"}, std::pair{S::C, "C"}}) {
      const std::string n = name;
      machine.AddState(
          label, [this, n] { log.push_back(n + ".start"); },
          [this, n, label] {
            log.push_back(n + ".update");
            return label;
          },
          [this, n] { log.push_back(n + ".stop"); });
    }
  }
};

TEST(StateMachineTest, FirstStateAddedIsCurrentAndEntryWithoutStarting) {
  Fixture f;
  EXPECT_TRUE(f.machine.IsRunning());
  EXPECT_EQ(f.machine.CurrentState(), S::A);
  EXPECT_EQ(f.machine.EnterState(), S::A);
  EXPECT_TRUE(f.log.empty());
  f.machine.OnStart();
  EXPECT_EQ(f.log, Log{"A.start"});
}

TEST(StateMachineTest, ChangeStateStopsThenStartsAndRemembersThePrevious) {
  Fixture f;
  f.machine.ChangeState(S::B);
  EXPECT_EQ(f.log, (Log{"A.stop", "B.start"}));
  EXPECT_EQ(f.machine.CurrentState(), S::B);
  EXPECT_EQ(f.machine.PreState(), S::A);
  f.log.clear();
  // Has the same effect as ChangeState: stop, start, and the state left becomes the previous one.
  f.machine.SetCurrentState(S::C);
  EXPECT_EQ(f.log, (Log{"B.stop", "C.start"}));
  EXPECT_EQ(f.machine.PreState(), S::B);
}

TEST(StateMachineTest, ChangingToTheCurrentStateLeavesAndReenters) {
  Fixture f;
  f.machine.ChangeState(S::A);
  EXPECT_EQ(f.log, (Log{"A.stop", "A.start"}));
  EXPECT_EQ(f.machine.PreState(), S::A);
}

TEST(StateMachineTest, UpdateAndStopRunOnTheCurrentState) {
  Fixture f;
  f.machine.ChangeState(S::C);
  f.log.clear();
  f.machine.OnUpdate();
  f.machine.OnStop();
  EXPECT_EQ(f.log, (Log{"C.update", "C.stop"}));
  EXPECT_EQ(f.machine.CurrentState(), S::C);  // stopping leaves the state current
}

TEST(StateMachineTest, OnStartRestartsAtTheEntryState) {
  Fixture f;
  f.machine.ChangeState(S::C);
  f.machine.OnStop();
  f.log.clear();
  // The machine goes from C back to A here. Had this counted as a change, PreState would be C; it
  // is still A from the earlier change.
  f.machine.OnStart();
  EXPECT_EQ(f.log, Log{"A.start"});
  EXPECT_EQ(f.machine.CurrentState(), S::A);
  EXPECT_EQ(f.machine.PreState(), S::A);  // OnStart is not a change of state
}

TEST(StateMachineTest, MissingCallbacksAreSkipped) {
  Core::StateMachine<std::string> machine;
  int started = 0;
  // The idle state has no callbacks and the run state only a start, so the start and both updates
  // and the stop below all meet a missing one.
  machine.AddState("idle");
  machine.AddState("run", [&] { ++started; });
  machine.OnStart();
  machine.OnUpdate();
  machine.ChangeState("run");
  machine.OnUpdate();
  machine.OnStop();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(machine.CurrentState(), "run");
  EXPECT_EQ(machine.PreState(), "idle");
}

TEST(StateMachineTest, EmptyMachine) {
  Core::StateMachine<S> machine;
  EXPECT_FALSE(machine.IsRunning());
  // Without states these three do nothing, while the getters below throw because they have no
  // label to return.
  machine.OnStart();
  machine.OnUpdate();
  machine.OnStop();
  EXPECT_THROW((void)machine.CurrentState(), std::logic_error);
  EXPECT_THROW((void)machine.PreState(), std::logic_error);
}

TEST(StateMachineTest, DuplicateAndUnknownLabelsAreErrors) {
  Fixture f;
  EXPECT_THROW(f.machine.AddState(S::B), std::invalid_argument);
  EXPECT_THROW(f.machine.ChangeState(S::Missing), std::out_of_range);
  // Nothing ran or changed for the unknown label.
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(f.machine.CurrentState(), S::A);
  // There is no previous state until a first change succeeds, and the refused one does not count.
  EXPECT_THROW((void)f.machine.PreState(), std::logic_error);
  try {
    f.machine.ChangeState(S::Missing);
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find('3'), std::string::npos) << e.what();  // names the label
  }
}

TEST(StateMachineTest, LabelText) {
  // An enum label is written as its underlying number, counted from A as 0, so C gives 2; a string
  // label is its own text.
  EXPECT_EQ(Core::StateMachine<S>::LabelText(S::C), "2");
  EXPECT_EQ(Core::StateMachine<std::string>::LabelText("run"), "run");
  EXPECT_EQ(Core::StateMachine<int>::LabelText(-4), "-4");
}

}  // namespace
