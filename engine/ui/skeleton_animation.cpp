// Track timing, completion events and the procedural looks of the skeletal-animation stand-in.
#include "engine/ui/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/easing.h"
#include "engine/game_object.h"
#include "engine/gfx/image_draw.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180.f;
// Frame times are floats: an end this close counts as reached.
constexpr double kEndSlack = 1e-5;
// A looping animation far shorter than a frame would otherwise flood its listeners.
constexpr int kMaxLoopEventsPerFrame = 100;

int64_t CurrentFrame() { return World::HasCurrent() ? World::Current().time().frameCount : 0; }

// 0..1 progress of t through [a, b].
float Seg(float t, float a, float b) { return Clamp01((t - a) / (b - a)); }
float Back(float t) { return t <= 0 ? 0 : Evaluate(Ease::OutBack, t); }

// The game's palette.
constexpr Color kYellow = Color::RGB8(0xFF, 0xD4, 0x5C);
constexpr Color kYellowDark = Color::RGB8(0xED, 0xAE, 0x2E);
constexpr Color kInk = Color::RGB8(0x3D, 0x35, 0x57);
constexpr Color kSilver = Color::RGB8(0xC9, 0xC3, 0xD9);
constexpr Color kSilverDark = Color::RGB8(0x9D, 0x96, 0xB3);
constexpr Color kCoral = Color::RGB8(0xFF, 0x7E, 0x6B);
constexpr Color kTeal = Color::RGB8(0x39, 0xC2, 0xB0);
constexpr Color kLavender = Color::RGB8(0xB8, 0xA5, 0xF0);
constexpr Color kPink = Color::RGB8(0xFF, 0xB6, 0xC8);
constexpr Color kMint = Color::RGB8(0xA6, 0xE8, 0xC8);
constexpr Color kPeach = Color::RGB8(0xFF, 0xC9, 0xA3);
constexpr Color kWhite{1, 1, 1, 1};

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

using gfx::Affine2D;
Affine2D T(float x, float y) { return Affine2D::Translate(x, y); }
Affine2D R(float degrees) { return Affine2D::Rotate(degrees * kDeg); }
Affine2D S(float s) { return Affine2D::Scale(s, s); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tracks

float TrackEntry::animationTime() const {
  if (length_ <= 0) return 0;
  if (!loop_) return static_cast<float>(std::min<double>(time_, length_));
  return static_cast<float>(std::fmod(time_, static_cast<double>(length_)));
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, const std::string& name, bool loop) {
  if (trackIndex < 0) throw std::invalid_argument("SetAnimation: negative track index " + std::to_string(trackIndex));
  float length = owner_.GetAnimationLength(name);
  if (length < 0) throw std::invalid_argument("Animation not found: " + name);
  if (tracks_.size() <= static_cast<size_t>(trackIndex)) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
  if (auto& old = tracks_[trackIndex]) old->dead_ = true;
  auto e = std::make_shared<TrackEntry>();
  e->track_ = trackIndex;
  e->name_ = name;
  e->loop_ = loop;
  e->length_ = length;
  // Started during a frame, it first moves in the next one, as tweens do.
  e->createdFrame_ = CurrentFrame();
  tracks_[trackIndex] = e;
  return e;
}

TrackEntryPtr AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex];
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return;
  if (auto& e = tracks_[trackIndex]) {
    e->dead_ = true;
    e.reset();
  }
}

void AnimationState::ClearTracks() {
  for (auto& e : tracks_)
    if (e) {
      e->dead_ = true;
      e.reset();
    }
}

bool AnimationState::Update(float dt, int64_t frame) {
  Ref<SkeletonAnimation> alive(&owner_);
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntryPtr e = tracks_[i];  // held: a listener may replace or clear it
    if (!e || e->createdFrame_ == frame) continue;
    double d = static_cast<double>(dt) * timeScale * e->timeScale;
    if (d <= 0) continue;
    double before = e->time_;
    e->time_ += d;
    int events = 0;
    if (e->loop_) {
      if (e->length_ <= 0) {
        events = 1;
      } else {
        double len = e->length_;
        auto passed = std::floor((e->time_ + kEndSlack) / len) - std::floor((before + kEndSlack) / len);
        events = static_cast<int>(std::min<double>(passed, kMaxLoopEventsPerFrame));
      }
    } else if (e->loops_ == 0 && e->time_ + kEndSlack >= e->length_) {
      events = 1;
    }
    for (int k = 0; k < events && !e->dead_; ++k) {
      ++e->loops_;
      e->Complete.Invoke(*e, owner_.weak());
      if (!alive) return false;
      // The state hears of the end even when the entry's own listener moved on to another animation.
      Complete.Invoke(*e, owner_.weak());
      if (!alive) return false;
    }
  }
  return true;
}

std::optional<SkeletonStyle> SkeletonStyleFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, SkeletonStyle> kNames[] = {
      {"plain", SkeletonStyle::Plain}, {"lock", SkeletonStyle::Lock},   {"key", SkeletonStyle::Key},
      {"win", SkeletonStyle::Win},     {"right", SkeletonStyle::Right}, {"wrong", SkeletonStyle::Wrong},
      {"choice", SkeletonStyle::Choice},
  };
  for (auto& [n, s] : kNames)
    if (n == name) return s;
  return std::nullopt;
}

const char* SkeletonStyleName(SkeletonStyle style) {
  switch (style) {
    case SkeletonStyle::Plain: return "plain";
    case SkeletonStyle::Lock: return "lock";
    case SkeletonStyle::Key: return "key";
    case SkeletonStyle::Win: return "win";
    case SkeletonStyle::Right: return "right";
    case SkeletonStyle::Wrong: return "wrong";
    case SkeletonStyle::Choice: return "choice";
  }
  return "plain";
}

// ---------------------------------------------------------------------------------------------
// The component

SkeletonAnimation::SkeletonAnimation() : state_(*this) {
  lengths_["animation1"] = 1.f;
  lengths_["animation2"] = 1.f;
  SetRaycastTarget(false);
}

bool SkeletonAnimation::SetStyle(std::string_view name) {
  auto s = SkeletonStyleFromName(name);
  if (!s) {
    Log::Warning("SkeletonAnimation: unknown style '" + std::string(name) + "'");
    return false;
  }
  style_ = *s;
  return true;
}

void SkeletonAnimation::SetAnimationLength(const std::string& name, float seconds) {
  lengths_[name] = std::max(0.f, seconds);
}

float SkeletonAnimation::GetAnimationLength(const std::string& name) const {
  auto it = lengths_.find(name);
  return it == lengths_.end() ? -1.f : it->second;
}

std::string SkeletonAnimation::animationName() const {
  auto e = state_.GetCurrent(0);
  return e ? e->animationName() : std::string();
}

double AnimationState::NextCompletionIn() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& e : tracks_) {
    if (!e || e->dead_) continue;
    const double rate = static_cast<double>(timeScale) * e->timeScale;
    if (rate <= 0) continue;
    double left;
    if (e->loop_) {
      if (e->length_ <= 0) return 0;
      const double len = e->length_;
      left = (std::floor((e->time_ + kEndSlack) / len) + 1) * len - kEndSlack - e->time_;
    } else if (e->loops_ == 0) {
      left = e->length_ - kEndSlack - e->time_;
    } else {
      continue;
    }
    due = std::min(due, std::max(0.0, left) / rate);
  }
  return due;
}

double SkeletonAnimation::NextUpdateIn() const {
  const double scale = static_cast<double>(timeScale) * (World::HasCurrent() ? World::Current().time().timeScale : 1.f);
  if (scale <= 0) return std::numeric_limits<double>::infinity();
  double due = state_.NextCompletionIn() / scale;
  auto e = state_.GetCurrent(0);
  if (!e || style_ == SkeletonStyle::Plain) return due;
  const double rate = scale * state_.timeScale * e->timeScale;
  if (rate <= 0) return due;
  if (e->isComplete()) return style_ == SkeletonStyle::Win ? 0 : due;  // the finished burst keeps turning
  if (drawnSteps_ <= 0 || !e->loop() || e->animationEnd() <= 0) return 0;
  // The next pose of the stepped idle loop, as Draw picks it.
  const double len = e->animationEnd();
  const double at = e->animationTime();
  const double next = (std::floor(at / len * drawnSteps_) + 1) / drawnSteps_ * len;
  return std::min(due, std::max(0.0, next - at) / rate);
}

float SkeletonAnimation::animationTime() const {
  auto e = state_.GetCurrent(0);
  return e ? e->animationTime() : 0.f;
}

void SkeletonAnimation::Awake() {
  if (!startingAnimation.empty() && !state_.GetCurrent(0)) state_.SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonAnimation::Update() {
  // An object already marked for destruction calls nothing more, even in its last frame.
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (g->IsDestroying()) return;
  const Time& time = World::Current().time();
  state_.Update(time.deltaTime * timeScale, time.frameCount);
}

// ---------------------------------------------------------------------------------------------
// Drawing. Shapes are laid out in a unit square centred on the element, y up, scaled to the shorter
// side; solid shapes are batched into one triangle list per run between pictures.

struct SkeletonAnimation::Painter {
  gfx::Renderer& renderer;
  Affine2D base;  // unit square (y up) -> reference pixels
  Color tint;     // the graphic's colour, the button tint and the group alpha
  std::vector<gfx::Vertex>& out;

  Color Mix(Color c) const { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

  void Flush() {
    if (!out.empty()) renderer.DrawGeometry(nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
    out.clear();
  }
  // One triangle in the unit square's space under `m` (colour already mixed).
  void Tri(const Affine2D& m, Vec2 a, Vec2 b, Vec2 c, Color col) { Emit(base * m, a, b, c, col); }
  void Emit(const Affine2D& w, Vec2 a, Vec2 b, Vec2 c, Color col) {
    out.push_back({w.Apply(a), col, {}});
    out.push_back({w.Apply(b), col, {}});
    out.push_back({w.Apply(c), col, {}});
  }
  void Quad(const Affine2D& m, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Color col) {
    Affine2D w = base * m;
    Emit(w, p0, p1, p2, col);
    Emit(w, p0, p2, p3, col);
  }
  bool Skip(Color& col) {
    col = Mix(col);
    return col.a <= 0.002f;
  }
  void Box(const Affine2D& m, Vec2 c, Vec2 size, Color col) {
    if (Skip(col)) return;
    float hx = size.x / 2, hy = size.y / 2;
    Quad(m, {c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}, col);
  }
  // A bar of `width` from a to b with round ends.
  void Stroke(const Affine2D& m, Vec2 a, Vec2 b, float width, Color col) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    Color c = col;
    if (Skip(c)) return;
    Quad(m, a + n, b + n, b - n, a - n, c);
    Disc(m, a, width / 2, col, 12);
    Disc(m, b, width / 2, col, 12);
  }
  void Disc(const Affine2D& m, Vec2 c, float r, Color col, int segments = 32) {
    if (Skip(col) || r <= 0) return;
    Affine2D w = base * m;
    for (int i = 0; i < segments; ++i) {
      float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
      Emit(w, c, {c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}, col);
    }
  }
  void Ring(const Affine2D& m, Vec2 c, float r0, float r1, float from, float to, Color col, int segments = 32) {
    if (Skip(col) || r1 <= r0) return;
    Affine2D w = base * m;
    for (int i = 0; i < segments; ++i) {
      float a0 = from + (to - from) * i / segments, a1 = from + (to - from) * (i + 1) / segments;
      Vec2 i0{c.x + r0 * std::cos(a0), c.y + r0 * std::sin(a0)}, o0{c.x + r1 * std::cos(a0), c.y + r1 * std::sin(a0)};
      Vec2 i1{c.x + r0 * std::cos(a1), c.y + r0 * std::sin(a1)}, o1{c.x + r1 * std::cos(a1), c.y + r1 * std::sin(a1)};
      Emit(w, i0, o0, o1, col);
      Emit(w, i0, o1, i1, col);
    }
  }
  void Star(const Affine2D& m, Vec2 c, float rOut, float rIn, int points, Color col) {
    if (Skip(col) || rOut <= 0) return;
    Affine2D w = base * m;
    int n = points * 2;
    for (int i = 0; i < n; ++i) {
      float a0 = kPi / 2 + kPi * i / points, a1 = kPi / 2 + kPi * (i + 1) / points;
      float ra = i % 2 ? rIn : rOut, rb = i % 2 ? rOut : rIn;
      Emit(w, c, {c.x + ra * std::cos(a0), c.y + ra * std::sin(a0)}, {c.x + rb * std::cos(a1), c.y + rb * std::sin(a1)}, col);
    }
  }
  void RoundBox(const Affine2D& m, Vec2 c, Vec2 size, float radius, Color col) {
    radius = std::min({radius, size.x / 2, size.y / 2});
    Color k = col;
    if (Skip(k)) return;
    Box(m, c, {size.x - 2 * radius, size.y}, col);
    Box(m, {c.x - size.x / 2 + radius / 2, c.y}, {radius, size.y - 2 * radius}, col);
    Box(m, {c.x + size.x / 2 - radius / 2, c.y}, {radius, size.y - 2 * radius}, col);
    float ix = size.x / 2 - radius, iy = size.y / 2 - radius;
    Affine2D w = base * m;
    for (int q = 0; q < 4; ++q) {
      Vec2 cc{c.x + (q == 0 || q == 3 ? ix : -ix), c.y + (q < 2 ? iy : -iy)};
      float from = q * kPi / 2;
      const int seg = 8;
      for (int i = 0; i < seg; ++i) {
        float a0 = from + kPi / 2 * i / seg, a1 = from + kPi / 2 * (i + 1) / seg;
        Emit(w, cc, {cc.x + radius * std::cos(a0), cc.y + radius * std::sin(a0)},
            {cc.x + radius * std::cos(a1), cc.y + radius * std::sin(a1)}, k);
      }
    }
  }
  // A picture of one wedge, drawn `count` times round the centre in a single call: pointing right
  // (angle 0) it has its tip at the middle of its left edge and reaches `length` along, within the
  // triangle from the tip to its right-hand corners. One small picture stays in the cache where a
  // whole circle of them would not.
  void Wedges(const Affine2D& m, const Sprite& sprite, int count, float length, Color col) {
    col = Mix(col);
    if (col.a <= 0.002f || count <= 0 || sprite.size.x <= 0) return;
    Flush();
    const float half = length * sprite.size.y / sprite.size.x / 2;
    const gfx::UVRect& uv = sprite.uv;
    const float vMid = (uv.v0 + uv.v1) / 2;
    std::vector<gfx::Vertex> v;
    v.reserve(static_cast<size_t>(count) * 3);
    for (int k = 0; k < count; ++k) {
      const Affine2D w = base * m * R(360.f * static_cast<float>(k) / static_cast<float>(count));
      // y up here, down in the picture: its top edge is the wedge's left side seen from the tip.
      v.push_back({w.Apply({0, 0}), col, {uv.u0, vMid}});
      v.push_back({w.Apply({length, half}), col, {uv.u1, uv.v0}});
      v.push_back({w.Apply({length, -half}), col, {uv.u1, uv.v1}});
    }
    renderer.DrawGeometry(sprite.texture.get(), v.data(), static_cast<int>(v.size()), nullptr, 0);
  }
  // A picture fitted (keeping its aspect) into a box centred at c.
  void Picture(const Affine2D& m, const Sprite& sprite, Vec2 c, Vec2 box, Color col) {
    col = Mix(col);
    if (col.a <= 0.002f) return;
    Vec2 size = box;
    if (sprite.size.x > 0 && sprite.size.y > 0) {
      float k = std::min(box.x / sprite.size.x, box.y / sprite.size.y);
      size = {sprite.size.x * k, sprite.size.y * k};
    }
    Flush();
    Affine2D place = base * m * T(c.x - size.x / 2, c.y + size.y / 2) * Affine2D::Scale(1, -1);
    gfx::DrawImage(renderer, sprite.texture.get(), place, size, col, sprite.uv);
  }
};

const SpritePtr* SkeletonAnimation::Layer(size_t i) const {
  return i < sprites_.size() && sprites_[i] ? &sprites_[i] : nullptr;
}

void SkeletonAnimation::Draw(const UIDrawContext& ctx) {
  if (!ctx.renderer || style_ == SkeletonStyle::Plain) return;
  Color c = color();
  Color tint{c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b, c.a * ctx.tint.a * ctx.alpha};
  if (tint.a <= 0.002f) return;
  float unit = std::min(ctx.size.x, ctx.size.y);
  if (unit <= 0) return;
  Painter p{*ctx.renderer, ctx.toScreen * T(ctx.size.x / 2, ctx.size.y / 2) * Affine2D::Scale(unit, -unit), tint,
            vertices_};
  vertices_.clear();
  auto e = state_.GetCurrent(0);
  std::string none;
  const std::string& anim = e ? e->animationName() : none;
  float t = 0;
  if (e && e->animationEnd() > 0) t = e->isComplete() ? 1.f : e->animationTime() / e->animationEnd();
  double total = e ? e->trackTime() : 0.0;
  // The idle loops (the lock's sway, the key's bob) move a pixel or two either way. Their pose steps
  // once per pixel of motion at the size drawn, so a window shows the same frame until a pixel would
  // change, and an idle lobby need not redraw sixty times a second.
  drawnSteps_ = 0;
  if (e && e->loop() && anim == "animation1" && (style_ == SkeletonStyle::Lock || style_ == SkeletonStyle::Key)) {
    // toScreen reaches the reference screen; the renderer's own scale takes that to real pixels.
    const float pixels = unit * std::sqrt(std::fabs(ctx.toScreen.Determinant())) * ctx.pixelScale;
    // Path of the outermost point over one loop, in sizes of the drawn unit.
    const float travel = style_ == SkeletonStyle::Lock ? 0.147f : 0.06f;
    const float steps = std::clamp(std::ceil(travel * pixels), 4.f, 120.f);
    t = std::floor(t * steps) / steps;
    drawnSteps_ = steps;
  }
  switch (style_) {
    case SkeletonStyle::Lock: DrawLock(p, anim, t, total); break;
    case SkeletonStyle::Key: DrawKey(p, anim, t, total); break;
    case SkeletonStyle::Win: DrawWin(p, anim, t, total); break;
    case SkeletonStyle::Right: DrawMark(p, true, anim, t); break;
    case SkeletonStyle::Wrong: DrawMark(p, false, anim, t); break;
    case SkeletonStyle::Choice: DrawChoice(p, anim, t); break;
    case SkeletonStyle::Plain: break;
  }
  p.Flush();
}

// Idle: a slow sway. "animation2": a shake, then the shackle springs up and swings open, then the lock
// swells once with a glow.
void SkeletonAnimation::DrawLock(Painter& p, const std::string& anim, float t, double) const {
  float rot = 0, bob = 0, lift = 0, swing = 0, pop = 1, glow = -1;
  bool opening = anim == "animation2";
  if (opening) {
    float shake = Seg(t, 0, 0.3f);
    if (shake < 1) rot = 9 * std::sin(shake * 6 * kPi) * (1 - shake);
    float open = Seg(t, 0.28f, 0.6f);
    lift = 0.14f * Back(open);
    swing = 28 * Back(open);
    float swell = Seg(t, 0.5f, 1);
    pop = 1 + 0.12f * std::sin(kPi * swell);
    if (swell > 0 && swell < 1) glow = swell;
  } else if (anim == "animation1") {
    rot = 2.5f * std::sin(2 * kPi * t);
    bob = 0.012f * std::sin(2 * kPi * t);
  }
  Affine2D m = T(0, bob) * R(rot) * S(pop);
  if (glow >= 0) {
    float r = 0.3f + 0.3f * glow;
    p.Ring(T(0, -0.08f), {0, 0}, r - 0.035f, r, 0, 2 * kPi, WithAlpha(kYellow, 0.6f * (1 - glow)));
  }
  if (const SpritePtr* closed = Layer(0)) {
    const SpritePtr* open = Layer(1);
    const Sprite& pic = open && opening && t >= 0.45f ? **open : **closed;
    p.Picture(m * T(0, opening && !open ? lift : 0), pic, {0, 0}, {0.8f, 0.8f}, kWhite);
    return;
  }
  // Shackle, hinged at its right leg, behind the body.
  const Vec2 hinge{0.165f, -0.08f};
  Affine2D sh = m * T(0, lift) * T(hinge.x, hinge.y) * R(swing) * T(-hinge.x, -hinge.y);
  p.Ring(sh, {0, 0.06f}, 0.13f, 0.2f, 0, kPi, kSilverDark);
  p.Ring(sh, {0, 0.06f}, 0.145f, 0.185f, 0.1f, kPi - 0.1f, kSilver);
  p.Box(sh, {-0.165f, -0.01f}, {0.07f, 0.16f}, kSilverDark);
  p.Box(sh, {0.165f, -0.01f}, {0.07f, 0.16f}, kSilverDark);
  // Body with a darker rim, and the keyhole.
  p.RoundBox(m, {0, -0.2f}, {0.58f, 0.44f}, 0.09f, kYellowDark);
  p.RoundBox(m, {0, -0.185f}, {0.54f, 0.39f}, 0.075f, kYellow);
  p.Disc(m, {0, -0.16f}, 0.05f, kInk);
  p.Box(m, {0, -0.225f}, {0.04f, 0.1f}, kInk);
}

// Idle: a gentle bob. "animation2": wiggles and pulses, with sparkles twinkling around it.
void SkeletonAnimation::DrawKey(Painter& p, const std::string& anim, float t, double) const {
  float bob = 0, wiggle = 0, scale = 1;
  bool eager = anim == "animation2";
  if (eager) {
    wiggle = 14 * std::sin(4 * kPi * t);
    float s = std::sin(kPi * t);
    scale = 1 + 0.08f * s * s;
  } else if (anim == "animation1") {
    bob = 0.015f * std::sin(2 * kPi * t);
  }
  if (eager) {
    const Vec2 spots[3] = {{0.3f, 0.28f}, {-0.32f, 0.22f}, {0.06f, -0.33f}};
    for (int k = 0; k < 3; ++k) {
      float tw = std::max(0.f, std::sin(2 * kPi * (t + k / 3.f)));
      p.Star(T(spots[k].x, spots[k].y) * R(45 * t), {0, 0}, 0.08f * tw, 0.025f * tw, 4, kYellow);
    }
  }
  if (const SpritePtr* key = Layer(0)) {
    p.Picture(T(0, bob) * R(wiggle) * S(scale), **key, {0, 0}, {0.9f, 0.9f}, kWhite);
    return;
  }
  Affine2D m = T(0, bob) * R(-35 + wiggle) * S(scale);
  for (int pass = 0; pass < 2; ++pass) {
    // A darker copy a little below-right reads as the key's edge.
    Affine2D k = pass == 0 ? T(0.012f, -0.016f) * m : m;
    Color col = pass == 0 ? kYellowDark : kYellow;
    p.Ring(k, {-0.22f, 0}, 0.075f, 0.16f, 0, 2 * kPi, col);
    p.Box(k, {0.07f, 0}, {0.38f, 0.075f}, col);
    p.Box(k, {0.2f, -0.07f}, {0.06f, 0.1f}, col);
    p.Box(k, {0.3f, -0.06f}, {0.06f, 0.08f}, col);
  }
}

// "animation1": rays open out, a big star spins in and five small stars burst outwards.
// "animation2" (and the setup pose): the rays keep turning, the stars twinkle, confetti falls.
void SkeletonAnimation::DrawWin(Painter& p, const std::string& anim, float t, double total) const {
  bool burst = anim == "animation1";
  float raysScale = 1, raysRot = 30, bigScale = 1, bigRot = 0;
  if (burst) {
    raysScale = Back(Seg(t, 0, 0.45f));
    raysRot = 30 * t;
    float b = Seg(t, 0.1f, 0.55f);
    bigScale = Back(b);
    bigRot = -90 * (1 - b);
  } else {
    raysRot = 30 + 40 * static_cast<float>(std::fmod(total, 9.0));
    bigScale = 1 + 0.05f * std::sin(2 * kPi * t);
  }
  const SpritePtr* rays = Layer(0);
  const SpritePtr* star = Layer(1);
  Affine2D rm = R(raysRot) * S(raysScale);
  if (rays) {
    p.Wedges(rm, **rays, 18, 0.5f, kWhite);
  } else if (raysScale > 0) {
    for (int k = 0; k < 12; ++k) {
      float a = k * 30 * kDeg, w = 7.5f * kDeg;
      p.Tri(rm, {0, 0}, {0.5f * std::cos(a - w), 0.5f * std::sin(a - w)}, {0.5f * std::cos(a + w), 0.5f * std::sin(a + w)},
            p.Mix(WithAlpha(k % 2 ? kPeach : kYellow, 0.45f)));
    }
  }
  if (!burst) {
    // Confetti: pieces falling through the picture, each on its own loop.
    const Color colours[4] = {kCoral, kTeal, kLavender, kPink};
    size_t pics = sprites_.size() > 2 ? sprites_.size() - 2 : 0;
    for (int k = 0; k < 8; ++k) {
      float x = -0.42f + 0.84f * std::fmod(k * 0.37f + 0.1f, 1.f);
      float y = 0.5f - static_cast<float>(std::fmod(total * 0.45 + k * 0.23, 1.0));
      Affine2D cm = T(x, y) * R(static_cast<float>(std::fmod(total * 180 + k * 40, 360.0)));
      if (pics > 0 && sprites_[2 + k % pics]) p.Picture(cm, *sprites_[2 + k % pics], {0, 0}, {0.06f, 0.06f}, kWhite);
      else p.Box(cm, {0, 0}, {0.035f, 0.02f}, colours[k % 4]);
    }
  }
  const Color small[5] = {kCoral, kTeal, kLavender, kPink, kMint};
  for (int k = 0; k < 5; ++k) {
    float e = burst ? Seg(t, 0.25f + 0.07f * k, 0.6f + 0.07f * k) : 1.f;
    if (e <= 0) continue;
    float radius = 0.36f * Back(e);
    float scale = burst ? Back(e) : 0.85f + 0.2f * std::sin(2 * kPi * (t + k / 5.f));
    float spin = burst ? 180 * (1 - e) : 15 * std::sin(2 * kPi * (t + k / 5.f));
    float a = (90 + 72 * k) * kDeg;
    Affine2D sm = T(radius * std::cos(a), radius * std::sin(a)) * R(spin) * S(scale);
    if (star) p.Picture(sm, **star, {0, 0}, {0.16f, 0.16f}, small[k]);
    else p.Star(sm, {0, 0}, 0.075f, 0.033f, 5, small[k]);
  }
  if (bigScale > 0) {
    Affine2D bm = R(bigRot) * S(bigScale);
    if (star) {
      p.Picture(bm, **star, {0, 0}, {0.5f, 0.5f}, kWhite);
    } else {
      p.Star(T(0.012f, -0.018f) * bm, {0, 0}, 0.24f, 0.105f, 5, kYellowDark);
      p.Star(bm, {0, 0}, 0.24f, 0.105f, 5, kYellow);
    }
  }
}

// Either animation: the mark pops in with a ring spreading from it; the cross also shakes. The mark
// stays when the animation has ended.
void SkeletonAnimation::DrawMark(Painter& p, bool right, const std::string& anim, float t) const {
  bool playing = !anim.empty();
  float pop = playing ? Back(Seg(t, 0, 0.4f)) : 1.f;
  float rot = 0;
  if (playing && !right) {
    float s = Seg(t, 0.35f, 0.85f);
    if (s > 0 && s < 1) rot = 12 * std::sin(s * 6 * kPi) * (1 - s);
  }
  Color ground = right ? kTeal : kCoral;
  float ring = playing ? Seg(t, 0.15f, 0.8f) : 0.f;
  if (ring > 0 && ring < 1) {
    float r = 0.3f + 0.18f * ring;
    p.Ring(Affine2D{}, {0, 0}, r - 0.03f, r, 0, 2 * kPi, WithAlpha(ground, 0.6f * (1 - ring)));
  }
  if (pop <= 0) return;
  Affine2D m = R(rot) * S(pop);
  if (const SpritePtr* mark = Layer(0)) {
    p.Picture(m, **mark, {0, 0}, {0.8f, 0.8f}, kWhite);
    return;
  }
  p.Disc(m, {0, 0}, 0.3f, ground, 40);
  if (right) {
    p.Stroke(m, {-0.14f, 0.0f}, {-0.04f, -0.1f}, 0.075f, kWhite);
    p.Stroke(m, {-0.04f, -0.1f}, {0.15f, 0.11f}, 0.075f, kWhite);
  } else {
    p.Stroke(m, {-0.11f, -0.11f}, {0.11f, 0.11f}, 0.075f, kWhite);
    p.Stroke(m, {-0.11f, 0.11f}, {0.11f, -0.11f}, 0.075f, kWhite);
  }
}

// "animation1": a red ring pulses twice and is gone. "animation2": a green ring spreads and fades while
// sparkles fly out. Nothing shows at rest.
void SkeletonAnimation::DrawChoice(Painter& p, const std::string& anim, float t) const {
  const SpritePtr* ringPic = Layer(0);
  if (anim == "animation1") {
    float a = std::fabs(std::sin(2 * kPi * t));
    if (t >= 1) a = 0;
    Affine2D m = S(1 + 0.05f * a);
    if (ringPic) p.Picture(m, **ringPic, {0, 0}, {1, 1}, WithAlpha(kCoral, a));
    else p.Ring(m, {0, 0}, 0.41f, 0.47f, 0, 2 * kPi, WithAlpha(kCoral, 0.9f * a), 48);
  } else if (anim == "animation2") {
    float grow = Evaluate(Ease::OutCubic, t);
    float a = 0.9f * (1 - t * t);
    Affine2D m = S(1 + 0.2f * grow);
    if (ringPic) p.Picture(m, **ringPic, {0, 0}, {1, 1}, WithAlpha(kTeal, a));
    else p.Ring(m, {0, 0}, 0.36f, 0.42f, 0, 2 * kPi, WithAlpha(kTeal, a), 48);
    for (int k = 0; k < 6; ++k) {
      float ang = k * 60 * kDeg, d = 0.3f + 0.22f * grow, s = 0.06f * (1 - t);
      p.Star(T(d * std::cos(ang), d * std::sin(ang)) * R(90 * t), {0, 0}, s, s * 0.35f, 4, kYellow);
    }
  }
}

}  // namespace engine
