// Stand-in for skeletal animations: named animations of fixed length played on tracks, with completion
// events, drawn as short procedural looks (a lock that opens, a key that wiggles, a burst of stars...).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class TrackEntry;
class SkeletonAnimation;

// Completion listeners, called in the order they were added; each may take the entry or nothing.
class TrackEntryEvent {
 public:
  template <class F>
  int Add(F fn) {
    if constexpr (std::is_invocable_v<F&, TrackEntry&>) entries_->push_back({next_, std::move(fn)});
    else entries_->push_back({next_, [fn = std::move(fn)](TrackEntry&) mutable { fn(); }});
    return next_++;
  }
  void Remove(int id) {
    std::erase_if(*entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_->clear(); }
  size_t size() const { return entries_->size(); }
  // Calls the listeners as they were when the call began; stops as soon as `owner` has died, so that
  // no listener runs after an earlier one destroyed the animation.
  void Invoke(TrackEntry& entry, const std::weak_ptr<ObjectToken>& owner) const {
    auto snapshot = *entries_;
    for (auto& e : snapshot) {
      auto t = owner.lock();
      if (!t || !t->ptr) return;
      if (e.fn) e.fn(entry);
    }
  }

 private:
  struct Entry {
    int id;
    std::function<void(TrackEntry&)> fn;
  };
  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  int next_ = 1;
};

// One animation playing on one track. Once replaced or cleared it is dead and never completes again.
class TrackEntry {
 public:
  int trackIndex() const { return track_; }
  const std::string& animationName() const { return name_; }
  bool loop() const { return loop_; }
  float animationEnd() const { return length_; }  // the animation's length in seconds
  // Seconds played since it started (keeps counting past the end).
  float trackTime() const { return static_cast<float>(time_); }
  // Where it is within the animation: within the current loop, or held at the end once done.
  float animationTime() const;
  int completedLoops() const { return loops_; }
  // A one-shot animation that has reached its end.
  bool isComplete() const { return !loop_ && loops_ > 0; }
  // Whether this is still the entry its track plays.
  bool isCurrent() const { return !dead_; }
  float timeScale = 1;

  TrackEntryEvent Complete;

 private:
  friend class AnimationState;
  int track_ = 0;
  std::string name_;
  bool loop_ = false;
  float length_ = 1;
  double time_ = 0;
  int loops_ = 0;
  bool dead_ = false;
  int64_t createdFrame_ = -1;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// The tracks of one skeleton and the state-wide completion event.
class AnimationState {
 public:
  explicit AnimationState(SkeletonAnimation& owner) : owner_(owner) {}
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Starts `name` from its beginning on `trackIndex`, replacing what played there. An unknown name or a
  // negative track is a programming error (std::invalid_argument).
  TrackEntryPtr SetAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntryPtr GetCurrent(int trackIndex) const;
  // Stops every track; nothing completes.
  void ClearTracks();
  void ClearTrack(int trackIndex);

  // Fired for every entry: once when a one-shot animation ends, at each loop end of a looping one.
  // An entry's own listeners run first.
  TrackEntryEvent Complete;
  float timeScale = 1;

  // Advances the tracks by dt seconds and fires completions; false when the owner died meanwhile.
  bool Update(float dt, int64_t frame);
  // Seconds (of the time Update is given) until a track next completes; infinity when none will.
  double NextCompletionIn() const;

 private:
  SkeletonAnimation& owner_;
  std::vector<TrackEntryPtr> tracks_;
};

// The looks the stand-in can draw.
enum class SkeletonStyle {
  Plain,   // draws nothing (timing only)
  Lock,    // "animation1": idle sway; "animation2": shakes, the shackle springs open, a glow
  Key,     // "animation1": gentle bob; "animation2": wiggles with sparkles
  Win,     // "animation1": rays, a big star and small stars burst out; "animation2": they turn and twinkle
  Right,   // a tick that pops in with a ring
  Wrong,   // a cross that pops in and shakes
  Choice,  // a card's highlight: "animation1" a red double pulse, "animation2" a green ring with sparkles
};
// "plain", "lock", "key", "win", "right", "wrong", "choice".
std::optional<SkeletonStyle> SkeletonStyleFromName(std::string_view name);
const char* SkeletonStyleName(SkeletonStyle style);

// A graphic that plays named animations of fixed lengths on game time. Callbacks run from its own
// per-frame update, so they stop with the component: a destroyed or hidden animation calls nothing.
// Not a tap target by default (effects lie over buttons).
class SkeletonAnimation : public Graphic {
 public:
  SkeletonAnimation();
  SkeletonAnimation(const SkeletonAnimation&) = delete;
  SkeletonAnimation& operator=(const SkeletonAnimation&) = delete;

  SkeletonStyle style() const { return style_; }
  void SetStyle(SkeletonStyle s) { style_ = s; }
  // False (and a warning) for an unknown name; the style stays.
  bool SetStyle(std::string_view name);
  // Pictures the look uses instead of its drawn shapes, by style:
  // Lock [closed, open]; Key [key]; Win [rays, star, confetti...]; Right, Wrong [mark]; Choice [ring].
  void SetSprites(std::vector<SpritePtr> layers) { sprites_ = std::move(layers); }
  const std::vector<SpritePtr>& sprites() const { return sprites_; }

  // Animation lengths in seconds; "animation1" and "animation2" (1 s each) exist from the start.
  void SetAnimationLength(const std::string& name, float seconds);
  bool HasAnimation(const std::string& name) const { return lengths_.count(name) > 0; }
  float GetAnimationLength(const std::string& name) const;  // -1 when unknown
  const std::map<std::string, float>& animations() const { return lengths_; }

  AnimationState& state() { return state_; }
  TrackEntryPtr SetAnimation(int trackIndex, const std::string& name, bool loop) {
    return state_.SetAnimation(trackIndex, name, loop);
  }
  void ClearTracks() { state_.ClearTracks(); }
  // Back to the setup pose: every track cleared (nothing completes). The colour is kept.
  void Reset() { state_.ClearTracks(); }
  // Track 0's animation ("" when none) and its time within the animation.
  std::string animationName() const;
  float animationTime() const;

  // Speed of this skeleton on top of the game's time scale.
  float timeScale = 1;
  // Played (track 0) when the component wakes, as an editor's start animation would be.
  std::string startingAnimation;
  bool startingLoop = false;

  void Draw(const UIDrawContext& ctx) override;
  std::string TypeName() const override { return "SkeletonAnimation"; }
  // An idle loop is waited for only until its next completion or its next pose as last drawn.
  double NextUpdateIn() const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class AnimationState;
  struct Painter;
  void DrawLock(Painter& p, const std::string& anim, float t, double total) const;
  void DrawKey(Painter& p, const std::string& anim, float t, double total) const;
  void DrawWin(Painter& p, const std::string& anim, float t, double total) const;
  void DrawMark(Painter& p, bool right, const std::string& anim, float t) const;
  void DrawChoice(Painter& p, const std::string& anim, float t) const;
  const SpritePtr* Layer(size_t i) const;

  SkeletonStyle style_ = SkeletonStyle::Plain;
  std::vector<SpritePtr> sprites_;
  std::map<std::string, float> lengths_;
  AnimationState state_;
  std::vector<gfx::Vertex> vertices_;  // reused by every draw
  float drawnSteps_ = 0;  // poses per loop of the idle loop last drawn; 0: the look moves every frame
};

}  // namespace engine
