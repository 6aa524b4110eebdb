// Tests of the event bus: handler identity, the live notification walk, removals during a walk, payloads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "core/Events.h"

using Core::EventSys;
using Core::Handler;
using Core::InvalidCastError;
using Core::Payload;

namespace {

// Only enumerations over uint16_t are events; anything else must not compile as one.
enum class EWide : int { X = 1 };
// One enumeration misses the required width from above and this one from below, so a check that
// accepted every enumeration, or every one that fits in 16 bits, would let at least one of them
// through.
enum class ENarrow : uint8_t { X = 1 };
static_assert(Core::IsEventEnum<Core::EGameLife> && Core::IsEventEnum<Core::EGuide> &&
              Core::IsEventEnum<Core::EHall> && Core::IsEventEnum<Core::EGlobal> &&
              Core::IsEventEnum<Core::EBtnPanel>);
// The plain uint16_t has the right width but is no enumeration. GameResult travels as an element
// of a payload, never as an event, so passing it to the bus by mistake must fail to compile.
static_assert(!Core::IsEventEnum<EWide> && !Core::IsEventEnum<ENarrow> && !Core::IsEventEnum<uint16_t> &&
              !Core::IsEventEnum<Core::GameResult>);

// Lists are found by number alone, so A and B need different values, and on one bus ETest::A would
// share its list with another enumeration's 100.
enum class ETest : uint16_t { A = 100, B = 101 };

using Log = std::vector<std::string>;

// All recorders of a test write into one log, so the order of the log is the order of the calls. A
// recorder does not unregister itself: its handlers refer to its address, so a test must not
// notify once the recorder is gone.
struct Recorder {
  Recorder(Log* l, std::string n) : log(l), name(std::move(n)) {}
  void OnEvent(const Payload&) { log->push_back(name); }
  void OnOther(const Payload&) { log->push_back(name + ".other"); }
  void OnConst(const Payload&) const { log->push_back(name + ".const"); }
  // Builds a new handler each time. Equality goes by receiver and method, so a later H() of the
  // same recorder both counts as a duplicate in RegHandler and finds the entry in UnRegHandler.
  Handler H() { return Handler::Of(this, &Recorder::OnEvent); }
  Log* log;
  std::string name;
};

struct Base {
  virtual ~Base() = default;
  void Plain(const Payload&) { ++plain; }
  // The field tells which body ran: "base" here, "derived" in the override.
  virtual void Virtual(const Payload&) { which = "base"; }
  int plain = 0;
  std::string which;
};
struct Derived : Base {
  void Virtual(const Payload&) override { which = "derived"; }
};

// The two bodies are equally empty but the functions have different addresses, so the table below
// can expect them to be different handlers.
void FreeA(const Payload&) {}
void FreeB(const Payload&) {}

// This equality is what the bus relies on to refuse duplicates and to find the entry to remove, so
// a change here changes registration as well.
TEST(HandlerTest, IdentityIsReceiverAndOperation) {
  Log log;
  Recorder a(&log, "a"), b(&log, "b");
  Derived d;
  auto noop = [](const Payload&) {};
  struct Case {
    const char* what;
    Handler x, y;
    bool equal;
  };
  // For a keyed handler the callable takes no part in the comparison: two different lambdas under
  // &a and "k" are equal. A key spelled "OnEvent" still does not match the method OnEvent, so
  // keyed and method handlers cannot remove one another.
  const Case cases[] = {
      {"same receiver and method", Handler::Of(&a, &Recorder::OnEvent), Handler::Of(&a, &Recorder::OnEvent), true},
      {"other receiver", Handler::Of(&a, &Recorder::OnEvent), Handler::Of(&b, &Recorder::OnEvent), false},
      {"other method", Handler::Of(&a, &Recorder::OnEvent), Handler::Of(&a, &Recorder::OnOther), false},
      {"const method", Handler::Of(&a, &Recorder::OnConst), Handler::Of(&a, &Recorder::OnConst), true},
      {"free function", Handler::Of(&FreeA), Handler::Of(&FreeA), true},
      {"other free function", Handler::Of(&FreeA), Handler::Of(&FreeB), false},
      {"keyed, different lambdas", Handler::Keyed(&a, "k", noop), Handler::Keyed(&a, "k", [](const Payload&) {}), true},
      {"keyed, other key", Handler::Keyed(&a, "k", noop), Handler::Keyed(&a, "j", noop), false},
      {"keyed, other receiver", Handler::Keyed(&a, "k", noop), Handler::Keyed(&b, "k", noop), false},
      {"keyed vs method", Handler::Keyed(&a, "OnEvent", noop), Handler::Of(&a, &Recorder::OnEvent), false},
      {"base method via derived and base pointer", Handler::Of(&d, &Base::Plain),
       Handler::Of(static_cast<Base*>(&d), &Base::Plain), true},
      {"null and null", Handler(), Handler(), false},
      {"null receiver", Handler::Of(static_cast<Recorder*>(nullptr), &Recorder::OnEvent), Handler(), false},
  };
  // Each pair is compared both ways round, because an operator that looks at the kind of its left
  // side alone could pass in one direction and fail in the other.
  for (const auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.what;
    EXPECT_EQ(c.y == c.x, c.equal) << c.what;
  }
  // A null handler is unequal even to itself. That is why the bus can neither recognise a second
  // null as a duplicate nor remove one by value.
  Handler null;
  EXPECT_FALSE(null == null);
  // A missing receiver and a missing callable both collapse into the null handler at construction,
  // so the walk has a single condition to test before a call.
  EXPECT_TRUE(Handler::Of(static_cast<Recorder*>(nullptr), &Recorder::OnEvent).IsNull());
  EXPECT_TRUE(Handler::Keyed(&a, "k", nullptr).IsNull());
}

TEST(HandlerTest, VirtualMethodDispatchesToOverride) {
  Derived d;
  // The handler is built from a Base pointer and a Base method, yet the call through a pointer to
  // a virtual member picks the body by the object's real type.
  Handler::Of(static_cast<Base*>(&d), &Base::Virtual)(Payload());
  EXPECT_EQ(d.which, "derived");
}

TEST(EventSysTest, SameHandlerTwiceIsOneEntry) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a");
  bus.RegHandler(ETest::A, a.H());
  // This is a second Handler object, equal to the first. The list stays at one entry, and one
  // notification writes one "a" instead of two.
  bus.RegHandler(ETest::A, a.H());
  EXPECT_EQ(bus.HandlerCount(ETest::A), 1u);
  bus.Notify(ETest::A);
  EXPECT_EQ(log, Log{"a"});
}

TEST(EventSysTest, CallsInRegistrationOrderWithPayload) {
  EventSys bus;
  std::vector<std::string> got;
  Log log;
  Recorder a(&log, "a");
  // The address of got serves purely as identity next to the key; the lambda does the work. As
  // needs the exact tuple type, and the literal "ShiGuan" arrives as std::string, so the first
  // element must be read as that and not as const char*.
  bus.RegHandler(Core::EGameLife::OnGameEnter, Handler::Keyed(&got, "read", [&](const Payload& p) {
    const auto& [scene, level, stage] = p.As<std::tuple<std::string, int, int>>();
    got.push_back(scene + "/" + std::to_string(level) + "/" + std::to_string(stage));
  }));
  bus.RegHandler(Core::EGameLife::OnGameEnter, a.H());
  // The elements 2 and 3 are joined behind the scene name, giving "ShiGuan/2/3". Both handlers
  // receive the same notification, and the recorder ignores the payload.
  bus.Notify(Core::EGameLife::OnGameEnter, Payload::Of("ShiGuan", 2, 3));
  EXPECT_EQ(got, std::vector<std::string>{"ShiGuan/2/3"});
  EXPECT_EQ(log, Log{"a"});
}

// Both enumerators have the value 1, so a and b end up in one list and either notification calls
// both: two notifications give a, b, a, b. Whoever adds an event must keep its number apart from
// those of other enumerations used on the same bus.
TEST(EventSysTest, EventsWithTheSameNumberAreOneEvent) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a"), b(&log, "b");
  bus.RegHandler(Core::EGameLife::OnGameEnter, a.H());  // 1
  bus.RegHandler(Core::EHall::OnGameWin, b.H());        // 1 as well
  bus.Notify(Core::EHall::OnGameWin);
  bus.Notify(Core::EGameLife::OnGameEnter);
  EXPECT_EQ(log, (Log{"a", "b", "a", "b"}));
  // And a registration made through one enumeration is found through the other.
  bus.RegHandler(Core::EHall::OnGameWin, a.H());
  // The third registration repeats a, which is already in the shared list, so the count stays 2
  // instead of rising to 3.
  EXPECT_EQ(bus.HandlerCount(Core::EGameLife::OnGameEnter), 2u);
  bus.UnRegHandler(Core::EHall::OnGameWin, a.H());
  EXPECT_EQ(bus.HandlerCount(Core::EGameLife::OnGameEnter), 1u);
}

TEST(EventSysTest, BusesAreIndependent) {
  EventSys sys, ui;
  Log log;
  Recorder a(&log, "a");
  sys.RegHandler(Core::EGuide::GuideFinished, a.H());
  ui.Notify(Core::EGuide::GuideFinished);
  EXPECT_TRUE(log.empty());
  // Notifying an event that has no list does not create one.
  EXPECT_FALSE(ui.HasList(Core::EGuide::GuideFinished));
}

TEST(EventSysTest, UnRegHandlerOfEventRemovesEveryonesHandlers) {
  EventSys sys;
  Log log;
  Recorder a(&log, "a"), b(&log, "b");
  sys.RegHandler(Core::EGuide::GuideFinished, a.H());
  sys.RegHandler(Core::EGuide::GuideFinished, b.H());
  sys.RegHandler(Core::EGuide::OnOneStepStart, b.H());
  // Without a handler argument the whole list goes, including entries of other receivers. The list
  // of OnOneStepStart is untouched, so b still answers that event.
  sys.UnRegHandler(Core::EGuide::GuideFinished);
  EXPECT_FALSE(sys.HasList(Core::EGuide::GuideFinished));
  sys.Notify(Core::EGuide::GuideFinished);
  EXPECT_TRUE(log.empty());
  sys.Notify(Core::EGuide::OnOneStepStart, Payload::Of(0));
  EXPECT_EQ(log, Log{"b"});
}

TEST(EventSysTest, UnRegHandlerRemovesOnlyThatHandlerAndIgnoresUnknowns) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a"), b(&log, "b"), stranger(&log, "x");
  bus.UnRegHandler(ETest::A, a.H());  // no list yet
  bus.UnRegHandler(ETest::A);         // no list yet
  bus.RegHandler(ETest::A, a.H());
  bus.RegHandler(ETest::A, b.H());
  // None of these three matches an entry: a different receiver, a null handler, and the right
  // receiver with another method. Each leaves the list as it was, so both entries remain.
  bus.UnRegHandler(ETest::A, stranger.H());
  bus.UnRegHandler(ETest::A, Handler());
  bus.UnRegHandler(ETest::A, Handler::Of(&a, &Recorder::OnOther));
  EXPECT_EQ(bus.HandlerCount(ETest::A), 2u);
  bus.UnRegHandler(ETest::A, a.H());
  bus.Notify(ETest::A);
  EXPECT_EQ(log, Log{"b"});
}

TEST(EventSysTest, EmptyListStaysAndNotifiesNobody) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a");
  bus.RegHandler(ETest::A, a.H());
  bus.UnRegHandler(ETest::A, a.H());
  // Removing the last handler one by one leaves an empty list behind, whereas UnRegHandler with
  // the event alone drops the list itself. HasList therefore does not mean that somebody is
  // listening; HandlerCount does.
  EXPECT_TRUE(bus.HasList(ETest::A));
  EXPECT_EQ(bus.HandlerCount(ETest::A), 0u);
  bus.Notify(ETest::A);
  bus.Notify(ETest::B);  // no list at all
  EXPECT_TRUE(log.empty());
}

TEST(EventSysTest, NullHandlerIsAppendedAndSkipped) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a");
  bus.RegHandler(ETest::A, Handler());
  // The duplicate check cannot match a null, so both are stored and count towards the 3 entries,
  // while the walk passes over them and calls a alone.
  bus.RegHandler(ETest::A, Handler());
  bus.RegHandler(ETest::A, a.H());
  EXPECT_EQ(bus.HandlerCount(ETest::A), 3u);
  bus.Notify(ETest::A);
  EXPECT_EQ(log, Log{"a"});
}

// The walk looks at the live list and not at a copy or a length taken at the start. With adder at
// position 0, late is appended at position 1 and is reached by the same walk.
TEST(EventSysTest, HandlerAddedDuringNotificationIsCalledInIt) {
  EventSys bus;
  Log log;
  Recorder late(&log, "late");
  bus.RegHandler(ETest::A, Handler::Keyed(nullptr, "adder", [&](const Payload&) {
    log.push_back("adder");
    bus.RegHandler(ETest::A, late.H());
  }));
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"adder", "late"}));
}

TEST(EventSysTest, HandlerRemovingItselfSkipsTheNextEntryOnce) {
  EventSys bus;
  Log log;
  Recorder b(&log, "b"), c(&log, "c");
  const Handler self = Handler::Keyed(nullptr, "self", [&](const Payload&) {
    log.push_back("self");
    // The same null receiver and key are enough to find the running entry; the empty lambda is
    // there to make a valid handler and is never called.
    bus.UnRegHandler(ETest::A, Handler::Keyed(nullptr, "self", [](const Payload&) {}));
  });
  bus.RegHandler(ETest::A, self);
  bus.RegHandler(ETest::A, b.H());
  bus.RegHandler(ETest::A, c.H());
  bus.Notify(ETest::A);
  // The list is self, b, c. At position 0 self removes itself, leaving b, c; the walk moves on to
  // position 1 and finds c. The second notification starts from the shortened list and calls both.
  EXPECT_EQ(log, (Log{"self", "c"}));  // b moved onto the current position
  log.clear();
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"b", "c"}));
}

TEST(EventSysTest, FailingHandlerStopsThisNotificationOnly) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a"), c(&log, "c");
  // Captured by reference, so the handler already registered changes its behaviour when the test
  // sets this to false.
  bool fail = true;
  bus.RegHandler(ETest::A, a.H());
  bus.RegHandler(ETest::A, Handler::Keyed(nullptr, "thrower", [&](const Payload&) {
    log.push_back("thrower");
    if (fail) throw std::runtime_error("boom");
  }));
  bus.RegHandler(ETest::A, c.H());
  // The bus does not catch what a handler throws: the exception leaves Notify, and c, behind the
  // thrower, is not reached. All three entries stay, and the next notification begins again at a.
  EXPECT_THROW(bus.Notify(ETest::A), std::runtime_error);
  EXPECT_EQ(log, (Log{"a", "thrower"}));
  EXPECT_EQ(bus.HandlerCount(ETest::A), 3u);
  fail = false;
  log.clear();
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"a", "thrower", "c"}));
}

// The type error arises inside the handler, when it reads the payload, and not when the event is
// sent. The sender of a wrong shape gets it back from Notify: the text "3" is not converted to an
// int, and a notification without payload has no element 0.
TEST(EventSysTest, WrongPayloadShapeInHandlerPropagatesAsInvalidCast) {
  EventSys bus;
  bus.RegHandler(Core::EGuide::OnOneStepStart, Handler::Keyed(nullptr, "step", [](const Payload& p) {
    (void)p.Get<0, int>();
  }));
  EXPECT_NO_THROW(bus.Notify(Core::EGuide::OnOneStepStart, Payload::Of(3)));
  EXPECT_THROW(bus.Notify(Core::EGuide::OnOneStepStart, Payload::Of("3")), InvalidCastError);
  EXPECT_THROW(bus.Notify(Core::EGuide::OnOneStepStart), InvalidCastError);
}

TEST(EventSysTest, NestedNotificationRunsInsideTheOuterHandler) {
  EventSys bus;
  Log log;
  Recorder inner(&log, "inner");
  bus.RegHandler(ETest::B, inner.H());
  bus.RegHandler(ETest::A, Handler::Keyed(nullptr, "outer", [&](const Payload&) {
    log.push_back("outer-in");
    // Notifications are not queued: this call returns after inner has run, so its entry lands
    // between the two of the outer handler.
    bus.Notify(ETest::B);
    log.push_back("outer-out");
  }));
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"outer-in", "inner", "outer-out"}));
}

// A handler that drops its own event's whole list: the walk finishes over the detached list, and
// what is registered meanwhile goes to the fresh list for the next notification.
TEST(EventSysTest, HandlerRemovingTheWholeListDuringTheWalk) {
  EventSys bus;
  Log log;
  Recorder a(&log, "a"), c(&log, "c"), d(&log, "d");
  bus.RegHandler(ETest::A, a.H());
  bus.RegHandler(ETest::A, Handler::Keyed(nullptr, "dropper", [&](const Payload&) {
    log.push_back("dropper");
    bus.UnRegHandler(ETest::A);
    bus.RegHandler(ETest::A, d.H());
  }));
  bus.RegHandler(ETest::A, c.H());
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"a", "dropper", "c"}));
  // The one entry is d, registered into the new list after the drop; a, dropper and c went with
  // the old one.
  EXPECT_EQ(bus.HandlerCount(ETest::A), 1u);
  log.clear();
  bus.Notify(ETest::A);
  EXPECT_EQ(log, Log{"d"});
}

// The running handler's own callable must outlive its removal: the walk holds the entry.
TEST(EventSysTest, RemovedHandlerStaysAliveUntilItReturns) {
  EventSys bus;
  // The closure takes a copy of this pointer. Once the test lets go of its own, the handler is
  // what keeps the value alive, so the weak pointer shows whether the closure still exists.
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  bool aliveAfterRemoval = false;
  bus.RegHandler(ETest::A, Handler::Keyed(&bus, "self", [token, &bus, &watch, &aliveAfterRemoval](const Payload&) {
    // Copy what is needed first: nothing of the closure is read after the removal.
    EventSys* b = &bus;
    std::weak_ptr<int>* w = &watch;
    bool* alive = &aliveAfterRemoval;
    b->UnRegHandler(ETest::A);
    *alive = !w->expired();
  }));
  token.reset();
  bus.Notify(ETest::A);
  EXPECT_TRUE(aliveAfterRemoval);
  EXPECT_TRUE(watch.expired());  // released once the walk is over
}

// Receivers that remove their registrations when destroyed, as every component does.
struct Listener {
  // The handler refers to this address, so a listener must stay where it was built; the tests hold
  // it through a unique_ptr.
  Listener(EventSys* b, Log* l, std::string n) : bus(b), log(l), name(std::move(n)) {
    bus->RegHandler(ETest::A, Handler::Of(this, &Listener::OnEvent));
  }
  // Builds an equal handler instead of keeping the registered one. The bus must outlive the
  // listener, so tests declare it first and locals are destroyed in reverse order.
  ~Listener() { bus->UnRegHandler(ETest::A, Handler::Of(this, &Listener::OnEvent)); }
  void OnEvent(const Payload&) {
    log->push_back(name);
    // May destroy this very listener: nothing of it is touched afterwards.
    if (auto* target = destroyOnEvent) target->reset();
  }
  EventSys* bus;
  Log* log;
  std::string name;
  // Points at the owner and not at the listener, so that the reset also empties the unique_ptr and
  // the end of the test does not delete the object again.
  std::unique_ptr<Listener>* destroyOnEvent = nullptr;
};

TEST(EventSysTest, HandlerDestroyingReceiversDuringTheWalk) {
  EventSys bus;
  Log log;
  auto first = std::make_unique<Listener>(&bus, &log, "first");
  auto second = std::make_unique<Listener>(&bus, &log, "second");
  auto third = std::make_unique<Listener>(&bus, &log, "third");
  // first destroys second (behind it): second is gone before its turn.
  first->destroyOnEvent = &second;
  // The list is first, second, third. The destructor of second removes position 1 during the call
  // at position 0, so third moves there and is called next. Nothing is skipped, since the removed
  // entry lay behind the running one.
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"first", "third"}));

  // third destroys itself while running; the walk goes on safely.
  log.clear();
  first->destroyOnEvent = nullptr;
  auto fourth = std::make_unique<Listener>(&bus, &log, "fourth");
  third->destroyOnEvent = &third;
  // Now the list is first, third, fourth. Removing third at position 1 moves fourth there, and the
  // walk continues at position 2, past the end. The next notification reaches fourth at position
  // 1.
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"first", "third"}));  // fourth moved onto third's position
  log.clear();
  bus.Notify(ETest::A);
  EXPECT_EQ(log, (Log{"first", "fourth"}));
  EXPECT_EQ(bus.HandlerCount(ETest::A), 2u);
}

TEST(PayloadTest, TypedReads) {
  // Of stores the literal as std::string, which is why the tuple and Get<0> are asked for that
  // type.
  const Payload p = Payload::Of("Labyrinth", 4, 2);
  EXPECT_TRUE(p.HasValue());
  EXPECT_TRUE((p.Is<std::tuple<std::string, int, int>>()));
  EXPECT_EQ((p.As<std::tuple<std::string, int, int>>()), std::make_tuple(std::string("Labyrinth"), 4, 2));
  EXPECT_EQ((p.Get<0, std::string>()), "Labyrinth");
  EXPECT_EQ((p.Get<2, int>()), 2);
  EXPECT_EQ(p.ShapeName(), "(std::string, int, int)");

  const Payload result = Payload::Of(Core::GameResult::Fail);
  EXPECT_EQ((result.Get<0, Core::GameResult>()), Core::GameResult::Fail);

  bool replied = false;
  // A payload can carry a callable, which lets a handler answer the sender: calling the element
  // read back runs the lambda and sets replied.
  const Payload reply = Payload::Of(Core::UsePropReply([&](bool used) { replied = used; }));
  reply.Get<0, Core::UsePropReply>()(true);
  EXPECT_TRUE(replied);
  EXPECT_FALSE(Payload().HasValue());
}

TEST(PayloadTest, WrongShapeThrowsInvalidCastNamingBothShapes) {
  const Payload p = Payload::Of("Emoji", 1, 1);
  struct Case {
    const char* what;
    std::function<void()> read;
    std::string expected, actual;
  };
  // Reads are exact and convert nothing: an int asked for as long fails, and so does a tuple that
  // is one element longer. An index past the end is reported at run time as the same error, and a
  // missing payload is named "absent".
  const Case cases[] = {
      {"other tuple", [&] { (void)p.As<std::tuple<int>>(); }, "(int)", "(std::string, int, int)"},
      {"longer tuple", [&] { (void)p.As<std::tuple<std::string, int, int, int>>(); }, "(std::string, int, int, int)",
       "(std::string, int, int)"},
      {"element type", [&] { (void)p.Get<1, long>(); }, "element 1 of type long", "(std::string, int, int)"},
      {"element past the end", [&] { (void)p.Get<3, int>(); }, "element 3 of type int", "(std::string, int, int)"},
      {"absent, whole", [] { (void)Payload().As<std::tuple<bool>>(); }, "(bool)", "absent"},
      {"absent, element", [] { (void)Payload().Get<0, bool>(); }, "element 0 of type bool", "absent"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      // Reached when the read returned normally. Without this line a read that wrongly succeeds
      // would pass unnoticed.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InvalidCastError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("expected " + c.expected), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find("actual " + c.actual), std::string::npos) << c.what << ": " << message;
    }
  }
  // InvalidCastError can also be caught as std::bad_cast, which code that does not know the bus
  // may rely on.
  EXPECT_THROW((void)p.As<std::tuple<int>>(), std::bad_cast);
}

}  // namespace
