// The skeletal-animation stand-in: completion timing, replacement, time scale, lifetime of callbacks,
// fading through tweens and the drawn looks, on a fixed clock and a headless renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

class SkeletonAnimationTest : public ::testing::Test {
 protected:
  SkeletonAnimationTest() : ui(world) {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    go = GameObject::Create("anim", canvas);
    go->transform().SetSizeDelta({400, 400});
    anim = go->AddComponent<SkeletonAnimation>();
    anim->state().Complete.Add([this](TrackEntry& e) { stateCompletes.push_back(e.animationName()); });
    world.Step(kFrame);
  }
  World world;
  UISystem ui;
  GameObject* canvas;
  GameObject* go;
  SkeletonAnimation* anim;
  std::vector<std::string> stateCompletes;
};

}  // namespace

TEST_F(SkeletonAnimationTest, AOneShotAnimationCompletesOnceAtItsLength) {
  struct Case {
    const char* name;
    float length;
  };
  const Case cases[] = {{"animation1", 1.0f}, {"animation2", 0.5f}, {"burst", 2.0f}};
  for (const Case& c : cases) {
    anim->SetAnimationLength(c.name, c.length);
    stateCompletes.clear();
    int entryCompletes = 0;
    auto entry = anim->SetAnimation(0, c.name, false);
    entry->Complete.Add([&] { ++entryCompletes; });
    EXPECT_EQ(anim->animationName(), c.name);
    world.Advance(c.length - kFrame);
    EXPECT_EQ(entryCompletes, 0) << c.name;
    EXPECT_FALSE(entry->isComplete());
    world.Step(kFrame);
    EXPECT_EQ(entryCompletes, 1) << c.name;
    EXPECT_EQ(stateCompletes, (std::vector<std::string>{c.name}));
    world.Advance(3.0);
    EXPECT_EQ(entryCompletes, 1) << c.name;
    EXPECT_EQ(stateCompletes.size(), 1u);
    EXPECT_TRUE(entry->isComplete());
    EXPECT_FLOAT_EQ(anim->animationTime(), c.length);  // held on its last pose
  }
}

TEST_F(SkeletonAnimationTest, ALoopingAnimationCompletesAtEveryLoopEnd) {
  auto entry = anim->SetAnimation(0, "animation2", true);
  std::vector<int> loopsSeen;
  entry->Complete.Add([&](TrackEntry& e) { loopsSeen.push_back(e.completedLoops()); });
  world.Advance(0.5);
  EXPECT_NEAR(anim->animationTime(), 0.5f, 1e-4f);
  world.Advance(2.5);
  EXPECT_EQ(loopsSeen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(stateCompletes.size(), 3u);
  EXPECT_NEAR(anim->animationTime(), 0.f, 1e-3f);
  EXPECT_FALSE(entry->isComplete());
}

TEST_F(SkeletonAnimationTest, ANewAnimationReplacesTheOldOneWithoutItsCompletion) {
  int first = 0, second = 0;
  auto a = anim->SetAnimation(0, "animation1", false);
  a->Complete.Add([&] { ++first; });
  world.Advance(0.5);
  auto b = anim->SetAnimation(0, "animation2", false);
  b->Complete.Add([&] { ++second; });
  EXPECT_FALSE(a->isCurrent());
  EXPECT_EQ(anim->state().GetCurrent(0), b);
  world.Advance(0.75);  // past the end the first one would have had
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  world.Advance(0.25);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(stateCompletes, (std::vector<std::string>{"animation2"}));
}

TEST_F(SkeletonAnimationTest, ACompletionCanStartTheNextAnimation) {
  // The celebration: "animation1" once, then "animation2" for ever.
  std::vector<std::string> seen;
  anim->Reset();
  anim->SetAnimation(0, "animation1", false)->Complete.Add([&](TrackEntry&) {
    seen.push_back("then loop");
    anim->SetAnimation(0, "animation2", true);
  });
  world.Advance(1.0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(anim->animationName(), "animation2");
  world.Advance(2.0);
  EXPECT_EQ(stateCompletes, (std::vector<std::string>{"animation1", "animation2", "animation2"}));
}

TEST_F(SkeletonAnimationTest, TimeScalesStretchOrHaltIt) {
  int done = 0;
  anim->SetAnimation(0, "animation1", false)->Complete.Add([&] { ++done; });
  world.Advance(0.25);
  world.time().timeScale = 0;
  world.Advance(5.0);
  EXPECT_EQ(done, 0);
  EXPECT_NEAR(anim->animationTime(), 0.25f, 1e-4f);
  world.time().timeScale = 1;
  anim->timeScale = 3;  // the remaining 0.75 s of animation in 0.25 s
  world.Advance(0.25 - kFrame);
  EXPECT_EQ(done, 0);
  world.Step(kFrame);
  EXPECT_EQ(done, 1);
}

TEST_F(SkeletonAnimationTest, ADestroyedAnimationNeverCallsBack) {
  int done = 0;
  anim->SetAnimation(0, "animation1", false)->Complete.Add([&] { ++done; });
  world.Advance(1.0 - kFrame);
  GameObject::Destroy(go);  // deferred: the object lives on to the end of the frame its end falls in
  world.Advance(2.0);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(stateCompletes.empty());
}

TEST_F(SkeletonAnimationTest, AListenerThatDestroysTheObjectEndsTheCallbacks) {
  int later = 0;
  auto entry = anim->SetAnimation(0, "animation2", true);
  entry->Complete.Add([&] { GameObject::DestroyImmediate(go); });
  entry->Complete.Add([&] { ++later; });  // would touch a dead animation
  world.Advance(3.0);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(stateCompletes.empty());  // the state died before its turn
  EXPECT_EQ(canvas->childCount(), 0);
}

TEST_F(SkeletonAnimationTest, ClearResetAndHiddenObjectsStopTime) {
  int done = 0;
  anim->SetAnimation(0, "animation1", false)->Complete.Add([&] { ++done; });
  world.Advance(0.5);
  go->SetActive(false);
  world.Advance(2.0);
  EXPECT_EQ(done, 0);
  go->SetActive(true);
  world.Advance(0.5);
  EXPECT_EQ(done, 1);

  anim->SetAnimation(0, "animation1", true)->Complete.Add([&] { ++done; });
  world.Advance(0.5);
  anim->ClearTracks();
  EXPECT_EQ(anim->animationName(), "");
  world.Advance(2.0);
  EXPECT_EQ(done, 1);

  anim->SetAnimation(1, "animation2", false)->Complete.Add([&] { ++done; });
  anim->Reset();
  world.Advance(2.0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(anim->state().GetCurrent(1), nullptr);

  EXPECT_THROW(anim->SetAnimation(0, "animation3", false), std::invalid_argument);
  EXPECT_THROW(anim->SetAnimation(-1, "animation1", false), std::invalid_argument);
}

TEST_F(SkeletonAnimationTest, TweensFadeAndTintIt) {
  anim->SetColor({1, 1, 1, 1});
  DOFade(anim, 0.f, 0.2f);
  world.Advance(0.2);
  EXPECT_FLOAT_EQ(anim->color().a, 0);
  DOColor(anim, Color{1, 0, 0, 1}, 0.1f);
  world.Advance(0.1);
  EXPECT_EQ(anim->color(), (Color{1, 0, 0, 1}));
}

TEST_F(SkeletonAnimationTest, StartingAnimationPlaysOnWake) {
  auto* other = GameObject::Create("other", canvas);
  other->SetActive(false);
  auto* a = other->AddComponent<SkeletonAnimation>();
  a->startingAnimation = "animation2";
  a->startingLoop = true;
  other->SetActive(true);
  EXPECT_EQ(a->animationName(), "animation2");
  EXPECT_TRUE(a->state().GetCurrent(0)->loop());
}

TEST(SkeletonStyleNames, RoundTrip) {
  for (auto s : {SkeletonStyle::Plain, SkeletonStyle::Lock, SkeletonStyle::Key, SkeletonStyle::Win,
                 SkeletonStyle::Right, SkeletonStyle::Wrong, SkeletonStyle::Choice})
    EXPECT_EQ(SkeletonStyleFromName(SkeletonStyleName(s)), s);
  EXPECT_FALSE(SkeletonStyleFromName("dragon").has_value());
}

// ---------------------------------------------------------------------------------------------
// Drawing, into a headless 270 x 480 surface (a quarter of the reference size).

namespace {
class SkeletonDrawTest : public SkeletonAnimationTest {
 protected:
  SkeletonDrawTest() {
    renderer = gfx::Renderer::CreateHeadless(270, 480);
    ui.SetRenderer(renderer.get());
    ui.clearColor = {0, 0, 0, 1};
  }
  ~SkeletonDrawTest() override { ui.SetRenderer(nullptr); }
  // Pixels of the element's square (100 x 100 output pixels around the centre) that are not black, in
  // rows [y0, y1) of it.
  int Lit(int y0 = 0, int y1 = 100) {
    auto px = renderer->ReadPixelsRGBA();
    int n = 0;
    for (int y = 190 + y0; y < 190 + y1; ++y)
      for (int x = 85; x < 185; ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * 270 + x) * 4];
        if (p[0] > 8 || p[1] > 8 || p[2] > 8) ++n;
      }
    return n;
  }
  int LitColour(uint8_t r, uint8_t g, uint8_t b) {
    auto px = renderer->ReadPixelsRGBA();
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      if (px[i] == r && px[i + 1] == g && px[i + 2] == b) ++n;
    return n;
  }
  std::unique_ptr<gfx::Renderer> renderer;
};
}  // namespace

TEST_F(SkeletonDrawTest, EveryStyleDrawsSomethingMidAnimationAndPlainNothing) {
  struct Case {
    SkeletonStyle style;
    const char* animation;
    bool draws;
  };
  const Case cases[] = {
      {SkeletonStyle::Plain, "animation1", false}, {SkeletonStyle::Lock, "animation1", true},
      {SkeletonStyle::Lock, "animation2", true},   {SkeletonStyle::Key, "animation1", true},
      {SkeletonStyle::Key, "animation2", true},    {SkeletonStyle::Win, "animation1", true},
      {SkeletonStyle::Win, "animation2", true},    {SkeletonStyle::Right, "animation2", true},
      {SkeletonStyle::Wrong, "animation1", true},  {SkeletonStyle::Choice, "animation1", true},
      {SkeletonStyle::Choice, "animation2", true},
  };
  for (const Case& c : cases) {
    anim->SetStyle(c.style);
    anim->SetAnimation(0, c.animation, true);
    world.Advance(0.6);
    int lit = Lit();
    if (c.draws) EXPECT_GT(lit, 300) << SkeletonStyleName(c.style) << " " << c.animation;
    else EXPECT_EQ(lit, 0) << SkeletonStyleName(c.style);
  }
}

TEST_F(SkeletonDrawTest, TheLockOpensItsShackleInAnimation2) {
  anim->SetStyle("lock");
  anim->SetAnimation(0, "animation1", true);
  world.Step(kFrame);
  int topClosed = Lit(0, 22);  // the band just above the closed shackle
  anim->SetAnimation(0, "animation2", false);
  world.Advance(0.55);
  int topOpen = Lit(0, 22);
  EXPECT_GT(topOpen, topClosed + 40);
}

TEST_F(SkeletonDrawTest, FadedOutItDrawsNothing) {
  anim->SetStyle(SkeletonStyle::Win);
  anim->SetAnimation(0, "animation2", true);
  world.Step(kFrame);
  ASSERT_GT(Lit(), 0);
  anim->SetColor({1, 1, 1, 0});
  world.Step(kFrame);
  EXPECT_EQ(Lit(), 0);
}

TEST_F(SkeletonDrawTest, SuppliedPicturesReplaceTheDrawnShapes) {
  std::vector<uint8_t> red(16 * 16 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = gfx::Texture::FromRGBA(16, 16, red.data());
  sprite->size = {16, 16};
  anim->SetStyle(SkeletonStyle::Key);
  anim->SetAnimation(0, "animation1", true);
  world.Step(kFrame);
  EXPECT_EQ(LitColour(255, 0, 0), 0);
  anim->SetSprites({sprite});
  world.Step(kFrame);
  EXPECT_GT(LitColour(255, 0, 0), 3000);  // the key picture fills most of its 0.9 box: ~90 x 90 pixels
}

// The win rays come from one wedge picture turned round the circle: every twentieth of the circle
// holds one ray, half of it lit, whatever the turn.
TEST_F(SkeletonDrawTest, TheWinRaysAreOneWedgeTurnedRoundTheCircle) {
  constexpr float kPi = 3.14159265f;
  auto picture = [](int w, int h, uint8_t r, uint8_t a) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 3] = a;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = gfx::Texture::FromRGBA(w, h, px.data());
    sprite->size = {static_cast<float>(w), static_cast<float>(h)};
    return sprite;
  };
  // A red wedge 5 degrees each side of its axis (the picture's triangle), stars and confetti clear.
  anim->SetStyle(SkeletonStyle::Win);
  anim->SetSprites({picture(400, 70, 255, 255), picture(4, 4, 0, 0), picture(4, 4, 0, 0)});
  anim->SetAnimation(0, "animation2", true);
  for (double at : {0.0, 0.37, 1.9}) {
    SCOPED_TRACE(at);
    world.Advance(at);
    world.Step(kFrame);
    const auto px = renderer->ReadPixelsRGBA();
    int lit[18] = {}, all[18] = {};
    for (int y = 190; y < 290; ++y)
      for (int x = 85; x < 185; ++x) {
        const float dx = x + 0.5f - 135, dy = y + 0.5f - 240, r = std::hypot(dx, dy);
        if (r < 12 || r > 46) continue;  // clear of the tip and the fading rim
        const int bin = static_cast<int>((std::atan2(dy, dx) + kPi) / (2 * kPi) * 18) % 18;
        ++all[bin];
        lit[bin] += px[(static_cast<size_t>(y) * 270 + x) * 4] > 127;
      }
    for (int b = 0; b < 18; ++b) {
      EXPECT_GT(lit[b], all[b] * 0.35) << "sector " << b;
      EXPECT_LT(lit[b], all[b] * 0.65) << "sector " << b;
    }
  }
}

namespace {
// Starts an animation from its own per-frame hook, once, in the frame it is told to.
struct Starter : Component {
  SkeletonAnimation* target = nullptr;
  bool go = false;
  int64_t startedFrame = -1;
  void Update() override {
    if (!go) return;
    go = false;
    startedFrame = World::Current().time().frameCount;
    target->SetAnimation(0, "animation1", false);
  }
};
}  // namespace

TEST_F(SkeletonAnimationTest, StartedDuringAFrameItFirstMovesInTheNext) {
  // The starter updates before a skeleton made after it, in the same frame.
  auto* starterObject = GameObject::Create("starter", canvas);
  auto* starter = starterObject->AddComponent<Starter>();
  auto* later = GameObject::Create("later", canvas)->AddComponent<SkeletonAnimation>();
  starter->target = later;
  world.Step(kFrame);
  int done = 0;
  later->state().Complete.Add([&] { ++done; });
  starter->go = true;
  world.Step(kFrame);
  ASSERT_GE(starter->startedFrame, 0);
  EXPECT_FLOAT_EQ(later->animationTime(), 0);
  world.Advance(1.0 - kFrame);
  EXPECT_EQ(done, 0);
  world.Step(kFrame);
  EXPECT_EQ(done, 1);
}

// The idle loops step once per pixel of motion at the size drawn: over one loop a frame comes out
// different only that many times, fewer on a smaller screen, while a one-off animation changes
// every frame.
TEST_F(SkeletonAnimationTest, IdleLoopsChangeOncePerPixelOfMotion) {
  auto distinctFrames = [&](SkeletonStyle style, const char* name, bool loop, int width, int height) {
    auto r = gfx::Renderer::CreateHeadless(width, height);
    ui.SetRenderer(r.get());
    anim->SetStyle(style);
    anim->SetAnimation(0, name, loop);
    int changes = 0;
    uint64_t last = 0;
    for (int i = 0; i < 60; ++i) {
      world.Step(kFrame);
      r->BeginProbe();
      ui.Render();
      const uint64_t h = r->EndProbe();
      changes += i > 0 && h != last;
      last = h;
    }
    ui.SetRenderer(nullptr);
    return changes;
  };
  // 400 units across: 400 pixels on the reference screen, 200 at half size, 100 at a quarter. A loop
  // of n steps changes n times, or twice less where two steps straddle a turn of the sway.
  struct Case {
    SkeletonStyle style;
    int width, height, steps;
  };
  for (const Case c : {Case{SkeletonStyle::Lock, 540, 960, 30}, Case{SkeletonStyle::Lock, 270, 480, 15},
                       Case{SkeletonStyle::Key, 1080, 1920, 24}, Case{SkeletonStyle::Key, 270, 480, 6}}) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.steps) + " steps");
    const int changes = distinctFrames(c.style, "animation1", true, c.width, c.height);
    EXPECT_LE(changes, c.steps);
    EXPECT_GE(changes, c.steps - 2);
  }
  // The opening, played once, moves every frame.
  EXPECT_EQ(distinctFrames(SkeletonStyle::Lock, "animation2", false, 540, 960), 59);
}

TEST_F(SkeletonAnimationTest, AnIdleLoopIsWaitedForUntilItsNextPoseAndNeverLonger) {
  // 540 x 960: the lock's sway takes 30 poses a loop. Stepping a millisecond at a time, the picture
  // never changes before the moment the animation last said, and it says about 30 such moments a loop.
  auto r = gfx::Renderer::CreateHeadless(540, 960);
  ui.SetRenderer(r.get());
  anim->SetStyle(SkeletonStyle::Lock);
  anim->SetAnimation(0, "animation1", true);
  auto probe = [&] {
    r->BeginProbe();
    ui.Render();
    return r->EndProbe();
  };
  world.Step(kFrame);
  uint64_t last = probe();
  double due = world.time().time + anim->NextUpdateIn();
  int wakes = 0, changes = 0;
  while (world.time().time < 2.0) {
    world.Step(0.001f);
    const uint64_t h = probe();
    const double now = world.time().time;
    if (h != last) {
      ++changes;
      EXPECT_GE(now, due - 1e-6) << "the pose changed before it was due";
    }
    last = h;
    if (now >= due - 1e-6) {
      ++wakes;
      const double wait = anim->NextUpdateIn();
      EXPECT_GT(wait, 0);
      EXPECT_LE(wait, 1.0 / 30 + 1e-4);
      due = now + wait;
    }
  }
  ui.SetRenderer(nullptr);
  EXPECT_GE(changes, 2 * 27);  // two poses a loop can look alike where the sway turns
  EXPECT_NEAR(wakes, 2 * 30, 2);
}

TEST_F(SkeletonAnimationTest, WhatAnimationsWaitFor) {
  auto r = gfx::Renderer::CreateHeadless(540, 960);
  ui.SetRenderer(r.get());
  struct Case {
    SkeletonStyle style;
    const char* name;
    bool loop;
    float seconds;     // played before asking
    float worldScale;  // the game's time scale
    double low, high;  // the answer lies in [low, high]
  };
  const double kInf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {SkeletonStyle::Lock, "animation2", false, 0.2f, 1, 0, 0},        // the opening moves every frame
      {SkeletonStyle::Lock, "animation2", false, 1.5f, 1, kInf, kInf},  // done and still: nothing to wait for
      {SkeletonStyle::Win, "animation1", false, 1.5f, 1, 0, 0},         // the finished burst keeps turning
      {SkeletonStyle::Plain, "animation1", true, 0.25f, 1, 0.75 - 0.02, 0.75},  // only its loop's end
      {SkeletonStyle::Plain, "animation1", true, 0.25f, 0.5f, 1.5 - 0.04, 1.5},  // at half speed
      {SkeletonStyle::Plain, "animation1", true, 0.25f, 0, kInf, kInf},         // time halted
      {SkeletonStyle::Key, "animation1", true, 0.1f, 1, 1e-4, 1.0 / 12},         // its next pose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SkeletonStyleName(c.style)) + " " + c.name + " after " + std::to_string(c.seconds));
    world.time().timeScale = 1;
    anim->SetStyle(c.style);
    anim->SetAnimation(0, c.name, c.loop);
    world.Advance(c.seconds);
    world.time().timeScale = c.worldScale;
    const double wait = anim->NextUpdateIn();
    EXPECT_GE(wait, c.low);
    EXPECT_LE(wait, c.high);
  }
  world.time().timeScale = 1;
  ui.SetRenderer(nullptr);
}
