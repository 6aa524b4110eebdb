// Tweens on a fixed clock: easing, loops, sequences, shakes, callbacks and target lifetime.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/world.h"

using namespace engine;

namespace {
// Checks tweens by advancing a World's clock by chosen amounts and comparing the values reached
// with ones worked out by hand. Each Tween test builds its World before any object or tween,
// though neither is handed it. The two components here are fade targets, one holding a whole
// colour and the other a bare alpha. Callbacks capture test locals by reference and record into
// them, so what ran, and in what order, can be checked after an advance.
struct Tinted : Component {
  Color c{1, 1, 1, 1};
  Color color() const { return c; }
  void SetColor(Color v) { c = v; }
};
struct Group : Component {
  float a = 1;
  float alpha() const { return a; }
  void SetAlpha(float v) { a = v; }
};
}  // namespace

TEST(Easing, EndpointsAndKnownValues) {
  // Walking the enum by number covers each easing between these two, so a new one placed among
  // them is tested as well.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
  }
  // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where linear would give 0.5 and in-quad 0.25.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, 0.5f), 0.75f);  // library default: out-quad
  EXPECT_FLOAT_EQ(Evaluate(Ease::InCirc, 0.5f), 1 - std::sqrt(0.75f));
  EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0);  // overshoots at both ends
  EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1);
}

TEST(Tween, MoveReachesTargetAndCallsBackInOrder) {
  World w;
  auto* go = GameObject::Create("go");
  std::vector<std::string> calls;
  DOLocalMove(go, {100, 50, 0}, 0.5f)
      ->SetEase(Ease::Linear)
      .OnStart([&] { calls.push_back("start"); })
      .OnComplete([&] { calls.push_back("complete"); })
      .OnKill([&] { calls.push_back("kill"); });
  w.Advance(0.25);
  EXPECT_NEAR(go->transform().localPosition().x, 50, 0.01);
  w.Advance(0.25);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
  EXPECT_FALSE(DOTween::IsTweening(go));
}

TEST(Tween, DelayHoldsStartValueUntilItEnds) {
  World w;
  auto* go = GameObject::Create("go");
  DOLocalMoveX(go, 10, 0.5f)->SetDelay(0.5f).SetEase(Ease::Linear);
  // Moving the object after the tween is made tells the two readings apart: from 4, half-way to 10
  // is 7, while a start read at creation would give 5.
  go->transform().SetLocalPosition({4, 0});  // start is read when the delay ends
  w.Advance(0.5);
  EXPECT_NEAR(go->transform().localPosition().x, 4, 1e-4);
  w.Advance(0.25);
  EXPECT_NEAR(go->transform().localPosition().x, 7, 0.01);
}

TEST(Tween, YoyoAndEndlessLoops) {
  World w;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  DOLocalMoveX(a, 10, 1)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  auto endless = DOLocalMoveX(b, 10, 1);
  endless->SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  // At 1.5 s both are half-way through their second pass and so both at 5; only the next half
  // second separates them, taking the yoyo back to 0, where it ends.
  w.Advance(1.5);
  EXPECT_NEAR(a->transform().localPosition().x, 5, 0.01);  // on the way back
  EXPECT_NEAR(b->transform().localPosition().x, 5, 0.01);  // restarted
  w.Advance(0.5);
  EXPECT_NEAR(a->transform().localPosition().x, 0, 1e-4);
  EXPECT_FALSE(DOTween::IsTweening(a));
  // The total is now 12.25 s, a quarter into the thirteenth pass, hence 2.5.
  w.Advance(10.25);
  EXPECT_TRUE(DOTween::IsTweening(b));
  EXPECT_NEAR(b->transform().localPosition().x, 2.5, 0.02);
  endless->Kill();
  EXPECT_FALSE(DOTween::IsTweening(b));
}

TEST(Tween, SequenceJoinedPartsRunTogetherAndAppendedAfter) {
  World w;
  auto* go = GameObject::Create("go");
  auto* tint = go->AddComponent<Tinted>();
  auto seq = DOTween::Sequence();
  seq->Append(DOLocalMoveX(go, 10, 0.5f)->SetEase(Ease::Linear));
  // Join shares the start of the part appended before it, so x and alpha both run from 0 to 0.5 s
  // and y from 0.5 to 1 s.
  seq->Join(DOFade(tint, 0, 0.5f)->SetEase(Ease::Linear));
  seq->Append(DOLocalMoveY(go, 20, 0.5f)->SetEase(Ease::Linear));
  bool done = false;
  seq->OnComplete([&] { done = true; });
  w.Advance(0.25);
  EXPECT_NEAR(go->transform().localPosition().x, 5, 0.01);
  EXPECT_NEAR(tint->c.a, 0.5, 0.01);
  EXPECT_NEAR(go->transform().localPosition().y, 0, 1e-4);
  w.Advance(0.5);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 10);
  EXPECT_NEAR(go->transform().localPosition().y, 10, 0.05);
  EXPECT_FALSE(done);
  w.Advance(0.25);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 20);
}

TEST(Tween, SequenceEaseAppliesToWholeTimeline) {
  World w;
  auto* go = GameObject::Create("go");
  auto seq = DOTween::Sequence();
  seq->Append(DOLocalMoveX(go, 1, 1)->SetEase(Ease::Linear));
  seq->SetEase(Ease::InCirc);
  w.Advance(0.5);
  // The sequence's ease bends time before the linear part sees it: half-way gives 1 - sqrt(0.75),
  // about 0.134, not 0.5.
  EXPECT_NEAR(go->transform().localPosition().x, Evaluate(Ease::InCirc, 0.5f), 0.01);
}

TEST(Tween, ShakeEndsAtStartValueAndKeepsAxis) {
  World w;
  auto* go = GameObject::Create("go");
  go->transform().SetLocalPosition({3, 7, 0});
  float maxDx = 0;
  DOShakePosition(go, 0.4f, {50, 0, 0}, 10, 90, false, true)->OnUpdate([&] {
    maxDx = std::max(maxDx, std::fabs(go->transform().localPosition().x - 3));
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 7);
  });
  w.Advance(0.4);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 3);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 7);
  // Ending at the start value would also hold for a shake that never moved, so the largest offset
  // must be seen to pass 5.
  EXPECT_GT(maxDx, 5);
  EXPECT_LE(maxDx, 50.01);
}

TEST(Tween, TweenDiesWithItsTargetWithoutCallbacks) {
  World w;
  auto* go = GameObject::Create("go");
  bool completed = false;
  DOLocalMoveX(go, 10, 0.5f)->OnComplete([&] { completed = true; });
  w.Advance(0.1);
  GameObject::Destroy(go);
  // This runs well past the tween's 0.5 s, so a surviving tween would have completed and set the
  // flag.
  w.Advance(1);  // ASan would catch a touch of the freed transform
  EXPECT_FALSE(completed);
  EXPECT_EQ(w.tweens().size(), 0u);
}

TEST(Tween, KillByTargetAndCompleteOnKill) {
  World w;
  auto* go = GameObject::Create("go");
  auto* grp = go->AddComponent<Group>();
  DOFade(grp, 0, 1);
  bool done = false;
  DOLocalMoveX(go, 10, 1)->OnComplete([&] { done = true; });
  EXPECT_TRUE(DOTween::IsTweening(grp));
  // The target is matched by its own pointer: the fade on the object's component is neither
  // counted nor stopped. Passing true moves the tween to its end value and runs OnComplete first.
  EXPECT_EQ(DOTween::Kill(go, true), 1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 10);
  EXPECT_TRUE(DOTween::IsTweening(grp));
  w.Advance(1);
  EXPECT_FLOAT_EQ(grp->a, 0);
}

TEST(Tween, RestartAndAnyFloatThroughGetterSetter) {
  World w;
  float v = 0;
  auto t = DOTween::To([&] { return v; }, [&](const float& x) { v = x; }, 1.f, 1);
  // Without this the tween would be dropped on finishing, and Restart below needs it kept.
  t->SetEase(Ease::Linear).SetAutoKill(false);
  w.Advance(1);
  EXPECT_FLOAT_EQ(v, 1);
  t->Restart();
  // Restart writes the remembered start through the setter at once, before the clock moves;
  // reading the start again would have left v at 1.
  EXPECT_FLOAT_EQ(v, 0);
  w.Advance(0.5);
  EXPECT_NEAR(v, 0.5, 0.01);
}

TEST(Tween, TimeScaleZeroHaltsUnlessUnscaled) {
  World w;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  DOLocalMoveX(a, 10, 0.5f);
  DOLocalMoveX(b, 10, 0.5f)->SetUpdate(true);
  // Set after both tweens exist, so the scale is applied as time advances and not fixed at
  // creation.
  w.time().timeScale = 0;
  w.Advance(1);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
  EXPECT_FLOAT_EQ(b->transform().localPosition().x, 10);
}

TEST(Tween, ALoopingSequenceReplaysItsPartsAndCallbacks) {
  World w;
  auto* go = GameObject::Create("go");
  int calls = 0;
  auto seq = DOTween::Sequence();
  seq->Append(*DOLocalMoveX(go, 10, 0.5f)->SetEase(Ease::Linear).shared_from_this());
  seq->AppendCallback([&] { ++calls; });
  seq->AppendInterval(0.5f);
  // One pass is 0.5 s of move plus 0.5 s of interval, so three end at 3 s, and the total of 3.25 s
  // passes them all.
  seq->SetLoops(3);
  w.Advance(1.25);
  EXPECT_NEAR(go->transform().localPosition().x, 5, 0.05);  // half-way through the second move
  w.Advance(2);
  EXPECT_EQ(calls, 3);
}

TEST(Tween, KillingInOwnUpdateOnTheLastFrameSkipsCompletion) {
  World w;
  auto* go = GameObject::Create("go");
  bool completed = false;
  auto t = DOLocalMoveX(go, 10, 0.1f);
  t->OnUpdate([&] {
     // The margin absorbs float rounding in the elapsed time, so the kill still lands on the last
     // frame, where completion would otherwise follow.
     if (t->Elapsed() >= 0.1f - 1e-4f) t->Kill();
   }).OnComplete([&] { completed = true; });
  w.Advance(0.5);
  EXPECT_FALSE(completed);
}

TEST(Tween, ASequenceKilledByItsOwnCallbackStopsThere) {
  World w;
  int later = 0;
  auto seq = DOTween::Sequence();
  seq->AppendCallback([&] { seq->Kill(); });
  // Both callbacks sit at time zero, so a single advance reaches the two of them unless the kill
  // in the first stops the walk.
  seq->AppendCallback([&] { ++later; });
  w.Advance(0.1);
  EXPECT_EQ(later, 0);
}
