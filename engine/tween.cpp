/*
 * Drives value animations from the frame loop. The manager steps each free-standing tween; Step
 * turns elapsed time into a position after the delay, Goto turns that into a loop and an eased
 * fraction, and Apply writes the value. A sequence is itself a tween whose Apply places its parts,
 * so the manager leaves those parts alone. Callbacks may kill a tween at several points, which is
 * why killed_ is checked again after them. The factories at the end register tweens with the
 * current world and tie them to a target.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr float kEpsilon = 1e-5f;  // frame steps add up to a duration only to float precision
}

Tween& Tween::SetTarget(const Object* target) {
  // Remembers that a target was given, so that a tween without one runs on while one whose target
  // died stops. The weak reference does not keep the target alive.
  hasTarget_ = target != nullptr;
  target_ = target ? target->weak() : std::weak_ptr<ObjectToken>();
  return *this;
}

bool Tween::TargetAlive() const {
  if (!hasTarget_) return true;
  auto t = target_.lock();
  return t && t->ptr;
}

const Object* Tween::target() const {
  auto t = target_.lock();
  return t ? t->ptr : nullptr;
}

void Tween::EnsureStarted() {
  if (started_) return;
  // Set before the callback, so an OnStart that moves this tween does not start it again. Start
  // values are captured once and reused by later loops and restarts.
  started_ = true;
  Capture();
  if (onStart_) onStart_();
}

void Tween::Goto(float position) {
  EnsureStarted();
  float full = FullDuration();
  // Snaps a position within rounding error of the end, so the final value is exact.
  if (full >= 0 && position >= full - kEpsilon) position = full;
  if (duration_ <= 0) {
    // With no length there is nothing to divide by, so the final value is applied directly. An
    // even number of yoyo loops ends back at the start, hence 0.
    Apply(loopType_ == LoopType::Yoyo && loops_ % 2 == 0 ? 0.f : 1.f);
    return;
  }
  // With duration 2 and yoyo loops, position 3.5 gives loop 1 and local 1.5; t is 0.75, mirrored
  // to 0.25 on the way back.
  int loop = static_cast<int>(std::floor(position / duration_));
  float local = position - loop * duration_;
  // The exact end would otherwise count as the start of one more loop: duration 2 with 3 loops at
  // position 6 gives loop 3, local 0. It is held at loop 2, local 2.
  if (full >= 0 && position >= full) {
    loop = loops_ - 1;
    local = duration_;
  }
  float t = local / duration_;
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  Apply(Evaluate(ease_ == Ease::Unset ? DefaultEase() : ease_, t));
}

void Tween::Step(float dt) {
  if (killed_ || !playing_ || complete_) return;
  elapsed_ += dt;
  // Nothing is captured during the delay, so the start values are those found when it ends.
  if (elapsed_ + kEpsilon < delay_) return;
  float pos = static_cast<float>(std::max(0.0, elapsed_ - delay_));
  Goto(pos);
  // OnStart or the setter may have killed the tween.
  if (killed_) return;
  if (onUpdate_) onUpdate_();
  if (killed_) return;  // killed by its own update: no completion
  float full = FullDuration();
  // An endless tween has a negative full length and so does not complete here.
  if (full >= 0 && pos >= full - kEpsilon) FinishComplete();
}

void Tween::FinishComplete() {
  if (complete_) return;
  // Set before the callback, so a Complete called from inside it returns at once.
  complete_ = true;
  auto self = shared_from_this();  // a callback may drop the last outside reference
  if (onComplete_) onComplete_();
  // If OnComplete already killed the tween, OnKill has run and must not run twice.
  if (autoKill_ && !killed_) {
    killed_ = true;
    if (onKill_) onKill_();
  }
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_) {
    Goto(FullDuration() >= 0 ? FullDuration() : duration_);
    FinishComplete();
  }
  // With auto-kill on, FinishComplete has already killed the tween and run OnKill. With it off,
  // the kill still has to happen below.
  if (killed_) return;
  killed_ = true;
  auto self = shared_from_this();
  if (onKill_) onKill_();
}

void Tween::Complete() {
  // An endless tween has no end to jump to, so the call does nothing.
  if (killed_ || complete_ || FullDuration() < 0) return;
  Goto(FullDuration());
  FinishComplete();
}

void Tween::Restart() {
  if (killed_) return;
  // A tween that has not started is left alone, since Goto would capture its values and run
  // OnStart before the delay has passed.
  if (started_) Goto(0);
  elapsed_ = 0;
  complete_ = false;
  playing_ = true;
}

// ---- shake

ShakeTween::ShakeTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, float duration,
                       Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut)
    : Tween(duration), get_(std::move(get)), set_(std::move(set)), strength_(strength),
      vibrato_(vibrato), randomness_(randomness), snapping_(snapping), fadeOut_(fadeOut) {}

void ShakeTween::Capture() {
  start_ = get_();
  // One waypoint per vibration; each heads roughly opposite to the previous one, turned by up to
  // `randomness` degrees, and shrinks towards the end with fade-out. The last is the start itself.
  int n = std::max(2, static_cast<int>(vibrato_ * duration_));
  points_.clear();
  // Vibrato 10 over 0.5 seconds gives n = 5: four random waypoints, with fade-out factors 1, 0.75,
  // 0.5 and 0.25, then the zero one. The minimum of 2 keeps the fade's divisor above zero.
  float ang = Random::Range(0.f, 360.f);
  for (int i = 0; i < n - 1; ++i) {
    if (i > 0) ang = ang - 180 + Random::Range(-randomness_, randomness_);
    float k = fadeOut_ ? static_cast<float>(n - 1 - i) / (n - 1) : 1.f;
    float r = ang * std::numbers::pi_v<float> / 180.f;
    points_.push_back({std::cos(r) * strength_.x * k, std::sin(r) * strength_.y * k, 0});
  }
  points_.push_back({});
}

void ShakeTween::Apply(float e) {
  if (points_.empty()) return;
  // With 5 points, e = 0.5 gives f = 2.5: halfway from points_[1] to points_[2]. The first stretch
  // leaves from a zero offset, so the shake begins without a jump.
  float f = e * points_.size();
  int i = std::min(static_cast<int>(f), static_cast<int>(points_.size()) - 1);
  float local = std::clamp(f - i, 0.f, 1.f);
  Vec3 from = i == 0 ? Vec3{} : points_[i - 1];
  Vec3 off = e >= 1 ? Vec3{} : Vec3::Lerp(from, points_[i], local);
  Vec3 v = start_ + off;
  // Rounds the resulting value, not the offset.
  if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
  set_(v);
}

// ---- sequence

void Sequence::Add(float at, TweenPtr t) {
  // Makes the manager skip this part and drop it at its next Update; the sequence's own pointer
  // then keeps it alive.
  t->inSequence = true;
  t->SetAutoKill(false);  // a part lives as long as its sequence, so that loops can replay it
  items_.push_back({at, t, nullptr});
  // The length is read now, so loops set on the part later do not lengthen the timeline. An
  // endless part counts only up to its start. The part's own delay is not counted, because Apply
  // places it with Goto.
  float full = t->FullDuration();
  duration_ = std::max(duration_, at + std::max(0.f, full));
}

Sequence& Sequence::Append(TweenPtr t) {
  // After a 1 second part joined by a 2 second one, the timeline is 2 long, so the next part
  // starts at 2, and so does whatever joins it.
  lastStart_ = duration_;
  Add(lastStart_, std::move(t));
  return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
  // Insert, AppendInterval and AppendCallback leave lastStart_ alone, so a join after them still
  // lines up with the last appended tween.
  Add(lastStart_, std::move(t));
  return *this;
}

Sequence& Sequence::Insert(float at, TweenPtr t) {
  Add(at, std::move(t));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  duration_ += std::max(0.f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  items_.push_back({duration_, nullptr, std::move(fn)});
  return *this;
}

void Sequence::Apply(float e) {
  float t = e * duration_;
  // A callback may drop the last outside reference to the sequence.
  auto self = shared_from_this();
  // A jump back to the start (the next loop, or a restart) replays every part; a yoyo's gradual
  // way back does not fire the callbacks again.
  if (t + kEpsilon < lastTime_ && (t <= kEpsilon || lastTime_ - t > duration_ / 2)) {
    // On a timeline of 4, going from 3.9 to 0.1 is a jump of more than half and reopens the parts;
    // a yoyo step from 3.9 to 3.8 does not.
    for (auto& it : items_) {
      it.fired = false;
      if (it.tween) it.tween->ReopenForReplay();
    }
  }
  lastTime_ = t;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!IsActive()) return;  // killed by one of its own callbacks
    Item& it = items_[i];
    if (t + kEpsilon < it.at) continue;
    if (!it.tween) {
      if (!it.fired) {
        it.fired = true;
        if (it.fn) it.fn();
      }
      continue;
    }
    TweenPtr tw = it.tween;
    // A part whose target died is skipped while the rest of the timeline goes on.
    if (!tw->IsActive() || !tw->TargetAlive()) continue;
    float full = tw->FullDuration();
    float pos = t - it.at;
    if (full >= 0 && pos >= full - kEpsilon) {
      // Complete runs the part's OnComplete, and the check keeps it to once per replay. Parts are
      // placed without Step, so their OnUpdate does not run.
      if (!tw->IsComplete()) tw->Complete();
    } else {
      tw->Goto(std::max(0.f, pos));
    }
  }
}

// ---- manager

void TweenManager::Update() {
  // Callbacks may add tweens during the loop. The count taken here leaves those for the next
  // frame, and indexing survives the vector growing.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenPtr t = tweens_[i];
    if (!t->IsActive() || t->inSequence) continue;
    if (!t->TargetAlive()) {
      t->Pause();  // dies with its target: no callbacks, nothing touched
      continue;
    }
    // The current delta covers time before the tween existed, so its first step waits for the next
    // frame.
    if (t->createdFrame == time_.frameCount) continue;
    t->Step(t->unscaled() ? time_.unscaledDeltaTime : time_.deltaTime);
  }
  // Erased only after the loop, so indexes stay valid. Paused tweens stay, as do completed ones
  // with auto-kill off, ready for Play or Restart.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const TweenPtr& t) { return !t->IsActive() || t->inSequence || !t->TargetAlive(); }),
                tweens_.end());
}

// A tween waiting out its delay also counts as playing, so the answer is 0 then too.
double TweenManager::SecondsUntilDue() const {
  for (const auto& t : tweens_)
    if (t->IsPlaying() && !t->inSequence && t->TargetAlive()) return 0;
  return std::numeric_limits<double>::infinity();
}

int TweenManager::Kill(const Object* target, bool complete) {
  int n = 0;
  // Works on a copy because OnComplete and OnKill may add tweens. A null target matches nothing,
  // and a sequence is matched by its own target, not by those of its parts.
  auto copy = tweens_;
  for (auto& t : copy)
    if (t->IsActive() && !t->inSequence && t->target() == target && target) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

bool TweenManager::IsTweening(const Object* target) const {
  for (auto& t : tweens_)
    if (t->IsActive() && t->IsPlaying() && !t->inSequence && target && t->target() == target) return true;
  return false;
}

// Drops the tweens without running OnKill; one still held elsewhere is not marked killed but is no
// longer stepped.
void TweenManager::Clear() { tweens_.clear(); }

// ---- factories

namespace DOTween {
// The getter is not called here but at the first Goto, so the start value is the one current at
// that time.
TweenPtr To(std::function<float()> get, std::function<void(const float&)> set, float end, float duration) {
  return World::Current().tweens().Add(std::make_shared<ValueTween<float>>(std::move(get), std::move(set), end, duration));
}
TweenPtr To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration) {
  return World::Current().tweens().Add(std::make_shared<ValueTween<Vec3>>(std::move(get), std::move(set), end, duration));
}
TweenPtr To(std::function<Color()> get, std::function<void(const Color&)> set, Color end, float duration) {
  return World::Current().tweens().Add(std::make_shared<ValueTween<Color>>(std::move(get), std::move(set), end, duration));
}
// Inside this namespace the plain name means this function, so the class needs its qualifier.
SequencePtr Sequence() { return World::Current().tweens().Add(std::make_shared<engine::Sequence>()); }
int Kill(const Object* target, bool complete) { return World::Current().tweens().Kill(target, complete); }
bool IsTweening(const Object* target) { return World::Current().tweens().IsTweening(target); }
}  // namespace DOTween

namespace {
TweenPtr Bind(TweenPtr t, GameObject* go) {
  // The setters hold a reference to the object's transform, so the target is what stops them from
  // running after the object is gone.
  t->SetTarget(go);
  return t;
}
}  // namespace

TweenPtr DOMove(GameObject* go, Vec3 to, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.position(); }, [&tr](const Vec3& v) { tr.SetPosition(v); }, to, d), go);
}
TweenPtr DOMoveX(GameObject* go, float x, float d) {
  auto& tr = go->transform();
  // Each step rereads the position and replaces one coordinate, so x and y tweens can run on one
  // object together.
  return Bind(DOTween::To([&tr] { return tr.position().x; },
                          [&tr](const float& v) { Vec3 p = tr.position(); p.x = v; tr.SetPosition(p); }, x, d), go);
}
TweenPtr DOMoveY(GameObject* go, float y, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.position().y; },
                          [&tr](const float& v) { Vec3 p = tr.position(); p.y = v; tr.SetPosition(p); }, y, d), go);
}
TweenPtr DOLocalMove(GameObject* go, Vec3 to, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.localPosition(); }, [&tr](const Vec3& v) { tr.SetLocalPosition(v); }, to, d), go);
}
TweenPtr DOLocalMoveX(GameObject* go, float x, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.localPosition().x; },
                          [&tr](const float& v) { Vec3 p = tr.localPosition(); p.x = v; tr.SetLocalPosition(p); }, x, d), go);
}
TweenPtr DOLocalMoveY(GameObject* go, float y, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.localPosition().y; },
                          [&tr](const float& v) { Vec3 p = tr.localPosition(); p.y = v; tr.SetLocalPosition(p); }, y, d), go);
}
TweenPtr DOAnchorPos(GameObject* go, Vec2 to, float d) {
  auto& tr = go->transform();
  // Goes through the Vec3 overload, as To has none for Vec2; the setter drops z.
  return Bind(DOTween::To([&tr] { return Vec3(tr.anchoredPosition()); },
                          [&tr](const Vec3& v) { tr.SetAnchoredPosition(v.xy()); }, Vec3(to), d), go);
}
TweenPtr DORotate(GameObject* go, Vec3 e, float d) {
  auto& tr = go->transform();
  // Angles are interpolated as plain numbers, not by the shortest way: 350 to 10 turns back
  // through 340 degrees.
  return Bind(DOTween::To([&tr] { return tr.eulerAngles(); }, [&tr](const Vec3& v) { tr.SetEulerAngles(v); }, e, d), go);
}
TweenPtr DOLocalRotate(GameObject* go, Vec3 e, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.localEulerAngles(); }, [&tr](const Vec3& v) { tr.SetLocalEulerAngles(v); }, e, d), go);
}
TweenPtr DOScale(GameObject* go, Vec3 to, float d) {
  auto& tr = go->transform();
  return Bind(DOTween::To([&tr] { return tr.localScale(); }, [&tr](const Vec3& v) { tr.SetLocalScale(v); }, to, d), go);
}
TweenPtr DOScale(GameObject* go, float to, float d) { return DOScale(go, Vec3{to, to, to}, d); }

TweenPtr DOShakePosition(GameObject* go, float d, Vec3 strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
  auto& tr = go->transform();
  // Shakes in local space, so the object still follows a moving parent. Each step writes start
  // plus offset, overriding other changes to the local position.
  auto t = std::make_shared<ShakeTween>([&tr] { return tr.localPosition(); },
                                        [&tr](const Vec3& v) { tr.SetLocalPosition(v); }, d, strength, vibrato,
                                        randomness, snapping, fadeOut);
  return Bind(World::Current().tweens().Add(t), go);
}

TweenPtr DOShakeScale(GameObject* go, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  auto& tr = go->transform();
  // Snapping is off because rounding would turn a scale such as 1.2 into 1.
  auto t = std::make_shared<ShakeTween>([&tr] { return tr.localScale(); },
                                        [&tr](const Vec3& v) { tr.SetLocalScale(v); }, d, strength, vibrato,
                                        randomness, false, fadeOut);
  return Bind(World::Current().tweens().Add(t), go);
}

}  // namespace engine
