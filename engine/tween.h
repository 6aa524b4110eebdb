// Value animations: tweens of positions, rotations, scales, colours, alpha or any float, with
// easing, delay, loops, sequences, shakes and callbacks. A tween dies with its target.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/easing.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {

class GameObject;
enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
  // loops: -1 for endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops == 0 ? 1 : loops; loopType_ = type; return *this; }
  Tween& SetUpdate(bool unscaled) { unscaled_ = unscaled; return *this; }
  Tween& SetTarget(const Object* target);
  Tween& SetAutoKill(bool on) { autoKill_ = on; return *this; }
  Tween& OnStart(std::function<void()> fn) { onStart_ = std::move(fn); return *this; }
  Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
  Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  Tween& OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return *this; }

  // Stops the tween; with `complete` it first jumps to its end (running OnComplete).
  void Kill(bool complete = false);
  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  // Back to the start values and playing again from the beginning (delay included).
  void Restart();
  void Complete();

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return playing_ && !killed_; }
  bool IsComplete() const { return complete_; }
  bool TargetAlive() const;
  const Object* target() const;
  float Duration() const { return duration_; }
  // Whole length including loops; negative when endless.
  float FullDuration() const { return loops_ < 0 ? -1.f : duration_ * loops_; }
  float Elapsed() const { return static_cast<float>(elapsed_); }

  // Advanced by the manager (or the owning sequence).
  void Step(float dt);
  // Places the tween at `position` seconds after its delay; used by sequences.
  void Goto(float position);
  void EnsureStarted();
  // A sequence replaying a loop makes its finished parts playable again.
  void ReopenForReplay() { complete_ = false; }
  bool unscaled() const { return unscaled_; }
  int64_t createdFrame = 0;
  bool inSequence = false;

 protected:
  explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
  virtual void Capture() {}                 // reads the start values
  virtual void Apply(float eased) = 0;      // sets the values for the eased fraction
  virtual Ease DefaultEase() const { return kDefaultEase; }
  float duration_;
  Ease ease_ = Ease::Unset;

 private:
  void FinishComplete();
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  double elapsed_ = 0;
  bool hasTarget_ = false;
  std::weak_ptr<ObjectToken> target_;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;
};
using TweenPtr = std::shared_ptr<Tween>;

// Any value through a getter and a setter.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

 protected:
  void Capture() override { start_ = get_(); }
  void Apply(float e) override { set_(start_ + (end_ - start_) * e); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T start_{}, end_;
};

// Lerp for colours (operators live here so that ValueTween<Color> works).
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Shakes a vector value around its start and ends exactly at the start.
class ShakeTween : public Tween {
 public:
  ShakeTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, float duration,
             Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut);

 protected:
  void Capture() override;
  void Apply(float e) override;
  Ease DefaultEase() const override { return Ease::Linear; }

 private:
  std::function<Vec3()> get_;
  std::function<void(const Vec3&)> set_;
  Vec3 strength_;
  int vibrato_;
  float randomness_;
  bool snapping_, fadeOut_;
  Vec3 start_{};
  std::vector<Vec3> points_;  // offsets from the start, the last one zero
};

// A timeline of tweens: Append runs after what is there, Join with the last appended, Insert at a
// time. An easing set on the sequence applies to the whole timeline.
class Sequence : public Tween {
 public:
  Sequence() : Tween(0) {}
  Sequence& Append(TweenPtr t);
  Sequence& Join(TweenPtr t);
  Sequence& Insert(float at, TweenPtr t);
  Sequence& Append(Tween& t) { return Append(t.shared_from_this()); }
  Sequence& Join(Tween& t) { return Join(t.shared_from_this()); }
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

 protected:
  void Apply(float e) override;
  Ease DefaultEase() const override { return Ease::Linear; }

 private:
  struct Item {
    float at;
    TweenPtr tween;            // null for a callback
    std::function<void()> fn;  // callbacks
    bool fired = false;
  };
  void Add(float at, TweenPtr t);
  std::vector<Item> items_;
  float lastStart_ = 0;
  float lastTime_ = 0;  // timeline position of the previous step; going back means a new loop
};
using SequencePtr = std::shared_ptr<Sequence>;

class TweenManager {
 public:
  explicit TweenManager(Time& time) : time_(time) {}
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> t) {
    t->createdFrame = time_.frameCount;
    tweens_.push_back(t);
    return t;
  }
  void Update();
  // Kills every tween whose target is `target` (or whose target has died).
  int Kill(const Object* target, bool complete = false);
  bool IsTweening(const Object* target) const;
  // 0 while any tween plays (it moves something every frame), else infinity.
  double SecondsUntilDue() const;
  void Clear();
  size_t size() const { return tweens_.size(); }

 private:
  Time& time_;
  std::vector<TweenPtr> tweens_;
};

// Factories in the vocabulary of the usual tweening library. All start playing at once.
namespace DOTween {
TweenPtr To(std::function<float()> get, std::function<void(const float&)> set, float end, float duration);
TweenPtr To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration);
TweenPtr To(std::function<Color()> get, std::function<void(const Color&)> set, Color end, float duration);
SequencePtr Sequence();
int Kill(const Object* target, bool complete = false);
bool IsTweening(const Object* target);
}  // namespace DOTween

TweenPtr DOMove(GameObject* go, Vec3 to, float duration);
TweenPtr DOMoveX(GameObject* go, float x, float duration);
TweenPtr DOMoveY(GameObject* go, float y, float duration);
TweenPtr DOLocalMove(GameObject* go, Vec3 to, float duration);
TweenPtr DOLocalMoveX(GameObject* go, float x, float duration);
TweenPtr DOLocalMoveY(GameObject* go, float y, float duration);
TweenPtr DOAnchorPos(GameObject* go, Vec2 to, float duration);
TweenPtr DORotate(GameObject* go, Vec3 euler, float duration);
TweenPtr DOLocalRotate(GameObject* go, Vec3 euler, float duration);
TweenPtr DOScale(GameObject* go, Vec3 to, float duration);
TweenPtr DOScale(GameObject* go, float to, float duration);
TweenPtr DOShakePosition(GameObject* go, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenPtr DOShakeScale(GameObject* go, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// Colour and alpha of anything with color()/SetColor() (images, texts, sprites) or
// alpha()/SetAlpha() (group alpha).
template <class G>
  requires requires(G* g) { g->color(); g->SetColor(Color{}); }
TweenPtr DOColor(G* g, Color to, float duration) {
  auto t = DOTween::To([g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, to, duration);
  t->SetTarget(g);
  return t;
}
template <class G>
  requires requires(G* g) { g->color(); g->SetColor(Color{}); }
TweenPtr DOFade(G* g, float alpha, float duration) {
  auto t = DOTween::To([g] { return g->color().a; },
                       [g](const float& a) { Color c = g->color(); c.a = a; g->SetColor(c); }, alpha, duration);
  t->SetTarget(g);
  return t;
}
template <class G>
  requires requires(G* g) { g->alpha(); g->SetAlpha(0.f); }
TweenPtr DOFade(G* g, float alpha, float duration) {
  auto t = DOTween::To([g] { return g->alpha(); }, [g](const float& a) { g->SetAlpha(a); }, alpha, duration);
  t->SetTarget(g);
  return t;
}

}  // namespace engine
