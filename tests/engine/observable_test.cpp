// Observable values and callback lists.
#include <gtest/gtest.h>

#include "engine/observable.h"

using namespace engine;

TEST(Observable, NotifiesOnChangeForcedAndAtSubscription) {
  ReactiveProperty<int> p(3);
  std::vector<int> seen;
  p.Subscribe([&](const int& v) { seen.push_back(v); });
  // Setting the value already held notifies nobody, so the single 3 in seen comes from
  // subscribing.
  p.SetValue(3);
  p.SetValue(4);
  p.SetValueAndForceNotify(4);
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 4}));
}

TEST(Observable, CallbackListKeepsOrderAndToleratesRemovalDuringCall) {
  CallbackList<int> list;
  std::vector<std::string> out;
  int second = 0;
  // Captured by reference, since second gets its id only from the next Add. b1 still appears: the
  // removal shows from the second Invoke.
  list.Add([&](int v) { out.push_back("a" + std::to_string(v)); list.Remove(second); });
  second = list.Add([&](int v) { out.push_back("b" + std::to_string(v)); });
  list.Invoke(1);
  list.Invoke(2);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a2"}));
}
