// The recycling vertical list: item layout, binding and recycling of views, drag, glide and smooth scroll.
#include "engine/ui/recycling_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/easing.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace engine {
namespace {

// How far a list pulled `over` pixels past an end actually moves: less and less, never a whole viewport.
float RubberDelta(float over, float viewSize) {
  // The result nears `viewSize` but stays below it: a pull of 1000 in a 1000-high viewport shows 1
  // - 1 / 1.55, about 355.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (over * 0.55f / viewSize + 1)) * viewSize;
}

// The pull that RubberDelta turns into `shown`.
float InverseRubberDelta(float shown, float viewSize) {
  // At or past the viewport height the formula would divide by zero or change sign, so the value
  // is returned as it is.
  if (viewSize <= 0 || shown >= viewSize) return shown;
  return (viewSize / (viewSize - shown) - 1) * viewSize / 0.55f;
}

// A critically damped spring towards `target` (the usual game "smooth damp"), never overshooting it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step reached or crossed the target from the side it started on; it then lands
  // exactly and drops the speed.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// Runs adapter hooks with the list marked busy, even when a hook throws.
struct HookScope {
  bool& flag;
  // The former value is restored rather than false, so a nested scope does not clear the mark
  // while an outer hook is still running.
  bool was;
  explicit HookScope(bool& f) : flag(f), was(f) { flag = true; }
  ~HookScope() { flag = was; }
};

constexpr float kSnap = 0.05f;  // closer than this to an end counts as there
constexpr float kStopSpeed = 1;  // pixels per second below which a glide ends

}  // namespace

void ViewsHolder::Init(GameObject* root, int itemIndex) {
  root_ = root;
  itemIndex_ = itemIndex;
  if (root && !root->activeSelf()) root->SetActive(true);
  CollectViews();
}

RecyclingList::~RecyclingList() = default;

void RecyclingList::SetAdapter(RecyclingListAdapter* adapter) {
  adapter_ = adapter;
  // An adapter that is also an engine Object is watched through its weak token. Any other adapter
  // is held by bare pointer, so its owner must keep it alive or replace it with SetAdapter.
  auto* obj = dynamic_cast<Object*>(adapter);
  adapterIsObject_ = obj != nullptr;
  adapterToken_ = obj ? obj->weak() : std::weak_ptr<ObjectToken>();
}

RecyclingListAdapter* RecyclingList::adapter() const { return LiveAdapter(); }

// Null when no adapter is set or when a watched one is gone or being destroyed. Code that calls
// hooks fetches the adapter here instead of reading `adapter_`.
RecyclingListAdapter* RecyclingList::LiveAdapter() const {
  if (!adapter_) return nullptr;
  if (adapterIsObject_) {
    auto t = adapterToken_.lock();
    if (!t || !t->ptr || t->ptr->IsDestroying()) return nullptr;
  }
  return adapter_;
}

void RecyclingList::SetContent(GameObject* content) {
  content_ = content;
  if (!content) return;
  auto& t = content->transform();
  // Top edge on the viewport's top edge, full width: the offset is then the content's anchored y.
  t.SetAnchors({0, 1}, {1, 1});
  t.SetPivot({0.5f, 1});
  t.SetSizeDelta({0, contentHeight()});
  t.SetAnchoredPosition({0, offset_});
}

GameObject* RecyclingList::content() {
  EnsureSetUp();
  return content_.get();
}

void RecyclingList::Awake() {
  GameObject* vp = gameObject();
  if (!vp->GetComponent<RectMask2D>()) vp->AddComponent<RectMask2D>();
  // Drags that start between items need something to hit.
  if (!vp->GetComponent<Graphic>()) vp->AddComponent<TouchCatcher>();
}

// Runs once, on the first call that needs the content. A content object given earlier through
// SetContent is kept; otherwise a child named "Content" is used or created.
void RecyclingList::EnsureSetUp() {
  if (setUp_) return;
  setUp_ = true;
  if (!content_) {
    GameObject* c = gameObject()->Find("Content");
    SetContent(c ? c : GameObject::Create("Content", gameObject()));
  }
  RebuildStarts();
  // Recorded now so that the next Update does not take the first height for a resize.
  lastViewportHeight_ = viewportHeight();
}

void RecyclingList::CheckRange(int index, int count, int limit, const char* what) const {
  // A count of 0 lets `index` equal `limit`, which is how InsertItems accepts appending at the
  // end.
  if (index < 0 || count < 0 || index + count > limit)
    throw std::out_of_range(std::string("RecyclingList::") + what + ": index " + std::to_string(index) +
                            ", count " + std::to_string(count) + " outside 0.." + std::to_string(limit));
}

float RecyclingList::HeightFor(int index) {
  float h = -1;
  if (auto* ad = LiveAdapter()) {
    HookScope busy(inHook_);
    h = ad->GetItemHeight(index);
  }
  // A negative height from the adapter, or no adapter at all, selects the default; 0 is a valid
  // height.
  return h < 0 ? defaultItemHeight : h;
}

// Prefix sums used by the binary searches and by placement, so they must be rebuilt after any
// change to `heights_`. Top padding 10, heights 100 and 50, spacing 5 give starts 10 and 115.
void RecyclingList::RebuildStarts() {
  starts_.resize(heights_.size());
  float y = paddingTop;
  for (size_t i = 0; i < heights_.size(); ++i) {
    starts_[i] = y;
    y += heights_[i] + spacing;
  }
}

float RecyclingList::GetItemHeight(int index) const {
  CheckRange(index, 1, GetItemsCount(), "GetItemHeight");
  return heights_[index];
}

void RecyclingList::SetItemHeight(int index, float height) {
  EnsureSetUp();
  CheckRange(index, 1, GetItemsCount(), "SetItemHeight");
  // The old height has to be measured before `heights_` changes; the other count-changing methods
  // do the same.
  float old = contentHeight();
  heights_[index] = std::max(0.f, height);
  AfterCountChange(old, false, true);
}

float RecyclingList::GetItemStart(int index) const {
  CheckRange(index, 1, GetItemsCount(), "GetItemStart");
  // starts_ is rebuilt on every change; before the first one it may still be empty.
  if (starts_.size() != heights_.size()) {
    float y = paddingTop;
    for (int i = 0; i < index; ++i) y += heights_[i] + spacing;
    return y;
  }
  return starts_[index];
}

float RecyclingList::contentHeight() const {
  float h = paddingTop + paddingBottom;
  for (float v : heights_) h += v;
  // Spacing lies between items only, so n items have n - 1 gaps.
  if (heights_.size() > 1) h += spacing * static_cast<float>(heights_.size() - 1);
  return h;
}

float RecyclingList::viewportHeight() const { return gameObject()->transform().size().y; }

float RecyclingList::maxScrollOffset() const { return std::max(0.f, contentHeight() - viewportHeight()); }

void RecyclingList::ApplyContentSize() {
  if (GameObject* c = content_.get()) c->transform().SetSizeDelta({c->transform().sizeDelta().x, contentHeight()});
}

// Moves the content and then refreshes the views for the new position. It does not clamp, because
// drags and the spring need offsets past the ends; callers that want a limit clamp first.
void RecyclingList::ApplyOffset(float offset) {
  offset_ = offset;
  if (GameObject* c = content_.get()) c->transform().SetAnchoredPosition({c->transform().anchoredPosition().x, offset});
  UpdateVisible();
}

void RecyclingList::PlaceHolder(ViewsHolder& h) {
  GameObject* r = h.root();
  if (!r) return;
  auto& t = r->transform();
  // The holder's index must already be valid for the current `heights_`, so indices are shifted
  // before views are placed.
  float height = heights_[h.itemIndex_];
  Vec2 size = t.size();
  if (size.y != height) t.SetSize({size.x, height});
  // The root's top edge on the item's top edge (content space: y = 0 at the top, down is negative).
  float scaleY = t.localScale().y;
  Vec3 p = t.localPosition();
  float top = -GetItemStart(h.itemIndex_);
  // The pivot lies below the top edge by its share of the scaled height: start 200, height 100,
  // pivot 0.5 and scale 1 give y = -250.
  t.SetLocalPosition({p.x, top - (1 - t.pivot().y) * height * scaleY, p.z});
}

// Retires a view that gets no new item, which the hook is told by the index -1. The view is
// switched off and pooled; if its object is already gone, the holder is simply dropped.
void RecyclingList::Recycle(std::unique_ptr<ViewsHolder> h) {
  if (auto* ad = LiveAdapter()) {
    HookScope busy(inHook_);
    ad->OnBeforeRecycleOrDisableViewsHolder(*h, -1);
  }
  if (GameObject* r = h->root()) {
    if (r->activeSelf()) r->SetActive(false);
    h->itemIndex_ = -1;
    pool_.push_back(std::move(h));
  }
}

// Matches the views to the items in the viewport plus margin. Views leaving the run become spares,
// missing items take a spare, a pooled or a new view, and leftover spares go to the pool. Views
// that stay are moved but not rebound.
void RecyclingList::UpdateVisible() {
  GameObject* content = content_.get();
  RecyclingListAdapter* ad = LiveAdapter();
  if (!content || !ad) return;
  const int n = GetItemsCount();
  const float view = viewportHeight();
  // This empty run stays when there are no items or the viewport has no height, so all current
  // views are retired.
  int first = 0, last = -1;
  if (n > 0 && view > 0) {
    const float lo = offset_ - extraVisibleMargin, hi = offset_ + view + extraVisibleMargin;
    // Items are in order, so both ends of the visible run are binary searches.
    int a = 0, b = n;
    while (a < b) {
      int m = (a + b) / 2;
      // Finds the first item whose bottom lies beyond `lo`. With 100-high items, no spacing,
      // padding or margin, offset 250 and a viewport of 300, `first` is 2; the search below gives
      // `last` 5, the last start under 550.
      if (starts_[m] + heights_[m] <= lo) a = m + 1; else b = m;
    }
    first = a;
    last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), hi) - starts_.begin()) - 1;
  }

  // Views that left the visible run become spares; views whose object died are forgotten.
  size_t keep = 0;
  for (auto& h : active_) {
    if (!h->root()) continue;
    // Compacts in place, so a holder may be assigned to itself, which unique_ptr handles without
    // losing it.
    if (h->itemIndex_ >= first && h->itemIndex_ <= last) active_[keep++] = std::move(h);
    else spare_.push_back(std::move(h));
  }
  active_.resize(keep);
  // The walk below advances `j` along with `idx`, which only works with views in item order.
  std::sort(active_.begin(), active_.end(), [](auto& x, auto& y) { return x->itemIndex_ < y->itemIndex_; });

  {
    HookScope busy(inHook_);
    size_t j = 0;
    for (int idx = first; idx <= last; ++idx) {
      while (j < active_.size() && active_[j]->itemIndex_ < idx) ++j;
      if (j < active_.size() && active_[j]->itemIndex_ == idx) continue;
      std::unique_ptr<ViewsHolder> h;
      while (!h) {
        // Spares come first because they are still active and need no switching off and on. They
        // have had no recycle hook yet, so they get it here with the new index; pooled ones had
        // theirs in Recycle.
        if (!spare_.empty()) {
          h = std::move(spare_.back());
          spare_.pop_back();
          ad->OnBeforeRecycleOrDisableViewsHolder(*h, idx);
        } else if (!pool_.empty()) {
          h = std::move(pool_.back());
          pool_.pop_back();
        } else {
          h = ad->CreateViewsHolder(idx);
          if (!h || !h->root()) throw std::logic_error("RecyclingList: CreateViewsHolder gave no view (call ViewsHolder::Init)");
        }
        // Resetting sends the loop round again to try the next source.
        if (!h->root()) h.reset();  // its object was destroyed meanwhile
      }
      // Index, parent, active state and place are settled before the binding hook runs, so the
      // hook sees the view in its final position.
      h->itemIndex_ = idx;
      GameObject* r = h->root();
      if (r->parent() != content) r->SetParent(content, false);
      if (!r->activeSelf()) r->SetActive(true);
      PlaceHolder(*h);
      ad->UpdateViewsHolder(*h);
      // New views wait in `added_` so that `active_` is not altered while `j` is walking it.
      added_.push_back(std::move(h));
    }
  }
  while (!spare_.empty()) {
    auto h = std::move(spare_.back());
    spare_.pop_back();
    Recycle(std::move(h));
  }
  if (!added_.empty()) {
    for (auto& h : added_) active_.push_back(std::move(h));
    added_.clear();
    std::sort(active_.begin(), active_.end(), [](auto& x, auto& y) { return x->itemIndex_ < y->itemIndex_; });
  }
  // Views that stayed may belong to items whose start or height has changed, so they are all
  // placed again.
  for (auto& h : active_) PlaceHolder(*h);
}

// Common tail of the item changes: starts first, then content size, then offset, since the final
// refresh relies on both. `oldHeight` is the content height before the change.
void RecyclingList::AfterCountChange(float oldHeight, bool freezeEndEdge, bool keepVelocity) {
  RebuildStarts();
  ApplyContentSize();
  float o = offset_;
  if (freezeEndEdge) {
    // Keep the distance from the viewport's top to the content's end: the content grew at its start.
    float delta = contentHeight() - oldHeight;
    // If 100 pixels are inserted above an offset of 100, the offset becomes 200 and the same items
    // stay on screen. The drag and smooth scroll origins shift equally, so neither jumps on its
    // next step.
    o += delta;
    dragStartOffset_ += delta;
    smooth_.from += delta;
  }
  if (!keepVelocity) velocity_ = 0;
  // A frozen end edge may leave the view past the content's end while the content is still shorter
  // than the viewport; clamping there would jump what is on screen by the inserted height. The
  // list's own spring (or the scroll that follows) brings it back smoothly instead.
  if (!dragging_) o = freezeEndEdge ? std::max(o, 0.f) : Clamp(o, 0, maxScrollOffset());
  ApplyOffset(o);
}

void RecyclingList::ResetItems(int count, bool keepVelocity) {
  // Hooks run in the middle of loops over the views and heights, so changing the item count from
  // inside one is refused.
  if (inHook_) throw std::logic_error("RecyclingList::ResetItems called from an adapter hook");
  if (count < 0) throw std::out_of_range("RecyclingList::ResetItems: negative count");
  EnsureSetUp();
  float old = contentHeight();
  // All views are retired first, so items that reappear are bound afresh even if the count is
  // unchanged.
  while (!active_.empty()) {
    auto h = std::move(active_.back());
    active_.pop_back();
    Recycle(std::move(h));
  }
  heights_.clear();
  // The adapter is asked for heights during this call, so its data must already describe the new
  // items.
  for (int i = 0; i < count; ++i) heights_.push_back(HeightFor(i));
  AfterCountChange(old, false, keepVelocity);
}

void RecyclingList::InsertItems(int index, int count, bool freezeEndEdge, bool keepVelocity) {
  if (inHook_) throw std::logic_error("RecyclingList::InsertItems called from an adapter hook");
  EnsureSetUp();
  CheckRange(index, 0, GetItemsCount(), "InsertItems");
  if (count < 0) throw std::out_of_range("RecyclingList::InsertItems: negative count");
  if (count == 0) return;
  float old = contentHeight();
  // Defaults are put in first so the array has its final length while the adapter is being asked;
  // the loop below then replaces them.
  heights_.insert(heights_.begin() + index, static_cast<size_t>(count), defaultItemHeight);
  for (int i = index; i < index + count; ++i) heights_[i] = HeightFor(i);
  if (auto* ad = LiveAdapter()) {
    HookScope busy(inHook_);
    for (auto& h : active_) {
      if (h->itemIndex_ < index) continue;
      int oldIndex = h->itemIndex_;
      // Inserting 2 items at 3 turns the view of item 5 into that of item 7. It keeps its contents
      // and is only told the old index.
      h->itemIndex_ += count;
      ad->OnItemIndexChangedDueInsertOrRemove(*h, oldIndex, true);
    }
  } else {
    for (auto& h : active_)
      if (h->itemIndex_ >= index) h->itemIndex_ += count;
  }
  AfterCountChange(old, freezeEndEdge, keepVelocity);
}

void RecyclingList::RemoveItems(int index, int count, bool freezeEndEdge, bool keepVelocity) {
  if (inHook_) throw std::logic_error("RecyclingList::RemoveItems called from an adapter hook");
  EnsureSetUp();
  CheckRange(index, count, GetItemsCount(), "RemoveItems");
  if (count == 0) return;
  float old = contentHeight();
  // Views of removed items go to the pool; the ones after them move up by `count`.
  size_t keep = 0;
  for (auto& h : active_) {
    if (h->itemIndex_ >= index && h->itemIndex_ < index + count) spare_.push_back(std::move(h));
    else active_[keep++] = std::move(h);
  }
  active_.resize(keep);
  // Recycled before the heights are erased, so the hook still sees the view's old index.
  while (!spare_.empty()) {
    auto h = std::move(spare_.back());
    spare_.pop_back();
    Recycle(std::move(h));
  }
  heights_.erase(heights_.begin() + index, heights_.begin() + index + count);
  {
    auto* ad = LiveAdapter();
    HookScope busy(inHook_);
    for (auto& h : active_) {
      // Removed items have no views left here, so this skips just those before the gap. Removing 2
      // items at 3 turns the view of item 5 into that of item 3.
      if (h->itemIndex_ < index + count) continue;
      int oldIndex = h->itemIndex_;
      h->itemIndex_ -= count;
      if (ad) ad->OnItemIndexChangedDueInsertOrRemove(*h, oldIndex, false);
    }
  }
  AfterCountChange(old, freezeEndEdge, keepVelocity);
}

ViewsHolder* RecyclingList::GetItemViewsHolderIfVisible(int itemIndex) const {
  // Views in the extra margin are found too, even if they lie outside the viewport.
  for (auto& h : active_)
    if (h->itemIndex_ == itemIndex && h->root()) return h.get();
  return nullptr;
}

void RecyclingList::ForceUpdateViewsHolderIfVisible(int itemIndex) {
  ViewsHolder* h = GetItemViewsHolderIfVisible(itemIndex);
  auto* ad = LiveAdapter();
  if (!h || !ad) return;
  HookScope busy(inHook_);
  // Passing the view's own index tells the adapter that the view is about to be bound to the same
  // item again.
  ad->OnBeforeRecycleOrDisableViewsHolder(*h, itemIndex);
  ad->UpdateViewsHolder(*h);
}

void RecyclingList::RefreshVisible() {
  auto* ad = LiveAdapter();
  if (!ad) return;
  HookScope busy(inHook_);
  for (auto& h : active_) {
    if (!h->root()) continue;
    ad->OnBeforeRecycleOrDisableViewsHolder(*h, h->itemIndex_);
    ad->UpdateViewsHolder(*h);
  }
}

float RecyclingList::TargetOffset(int itemIndex, float viewportPoint, float itemPoint) const {
  // Brings a point of the item to a point of the viewport, both as fractions from the top. Start
  // 1000, height 100, viewport 600 and both points 0.5 give 1000 + 50 - 300 = 750.
  float at = GetItemStart(itemIndex) + itemPoint * heights_[itemIndex] - viewportPoint * viewportHeight();
  return Clamp(at, 0, maxScrollOffset());
}

void RecyclingList::OnScroll(PointerEventData& e) {
  if (dragging_ || e.scrollDelta.y == 0) return;
  // A positive notch lowers the offset and so moves towards the start. The jump also ends a glide
  // or a smooth scroll.
  SetScrollOffset(offset_ - e.scrollDelta.y * wheelStep);
}

void RecyclingList::SetScrollOffset(float offset) {
  EnsureSetUp();
  CancelSmoothScroll();
  velocity_ = 0;
  ApplyOffset(Clamp(offset, 0, maxScrollOffset()));
}

void RecyclingList::ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart, float normalizedPositionOfItemPivotToUse) {
  EnsureSetUp();
  CheckRange(itemIndex, 1, GetItemsCount(), "ScrollTo");
  CancelSmoothScroll();
  velocity_ = 0;
  ApplyOffset(TargetOffset(itemIndex, normalizedOffsetFromViewportStart, normalizedPositionOfItemPivotToUse));
}

bool RecyclingList::SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart,
                                   float normalizedPositionOfItemPivotToUse, std::function<bool(float)> onProgress,
                                   std::function<void()> onDone, bool overrideCurrentScrollingAnimation) {
  EnsureSetUp();
  CheckRange(itemIndex, 1, GetItemsCount(), "SmoothScrollTo");
  // A refused call leaves the running scroll alone, and the new callbacks are dropped without
  // being called.
  if (smooth_.active && !overrideCurrentScrollingAnimation) return false;
  CancelSmoothScroll();
  velocity_ = 0;
  dragging_ = false;  // the scroll takes over from a finger that is still down
  smooth_.active = true;
  smooth_.itemIndex = itemIndex;
  smooth_.duration = std::max(0.f, duration);
  smooth_.elapsed = 0;
  smooth_.from = offset_;
  smooth_.viewportPoint = normalizedOffsetFromViewportStart;
  smooth_.itemPoint = normalizedPositionOfItemPivotToUse;
  // Update skips this frame, so the first step does not count time that passed before the scroll
  // began.
  smooth_.startFrame = World::Current().time().frameCount;
  // Shared ownership lets StepSmooth keep a callback alive while a cancel made from inside it
  // clears this field.
  smooth_.onProgress = onProgress ? std::make_shared<std::function<bool(float)>>(std::move(onProgress)) : nullptr;
  smooth_.onDone = onDone ? std::make_shared<std::function<void()>>(std::move(onDone)) : nullptr;
  // Without a duration the jump and both callbacks happen before this call returns.
  if (smooth_.duration <= 0) StepSmooth(0);
  return true;
}

void RecyclingList::CancelSmoothScroll() {
  smooth_.active = false;
  smooth_.onProgress.reset();
  smooth_.onDone.reset();
  // The new number tells a StepSmooth waiting on its callback that its scroll has been cancelled
  // or replaced.
  ++smooth_.generation;
}

void RecyclingList::StepSmooth(float dt) {
  if (smooth_.itemIndex >= GetItemsCount()) {  // its item was removed
    CancelSmoothScroll();
    return;
  }
  smooth_.elapsed += dt;
  float t = smooth_.duration <= 0 ? 1.f : static_cast<float>(smooth_.elapsed / smooth_.duration);
  // Frame times are floats: land on the target in the frame that reaches the duration.
  if (t >= 1 - 1e-5f) t = 1;
  // Worked out anew on each step, so a height change or viewport resize during the scroll still
  // ends at the right place.
  float target = TargetOffset(smooth_.itemIndex, smooth_.viewportPoint, smooth_.itemPoint);
  ApplyOffset(t >= 1 ? target : Lerp(smooth_.from, target, Evaluate(Ease::InOutSine, t)));
  const unsigned gen = smooth_.generation;
  if (auto progress = smooth_.onProgress) {
    Ref<RecyclingList> self(this);
    bool goOn = (*progress)(t);
    // The callback may have destroyed the list or begun another scroll. `self` is tested first,
    // since no member may be read once the list is gone.
    if (!self || smooth_.generation != gen) return;
    if (!goOn) {
      CancelSmoothScroll();
      return;
    }
  }
  if (t >= 1) {
    // The callback is copied and the scroll ended before the call, so it can start a new scroll or
    // destroy the list; no member is touched afterwards.
    auto done = smooth_.onDone;
    CancelSmoothScroll();
    if (done) (*done)();
  }
}

float RecyclingList::LocalPointerY(const PointerEventData& e) const {
  // Converted to the viewport's local space, so pointer travel has the same unit as the offset.
  return gameObject()->transform().InverseTransformPoint(e.position).y;
}

void RecyclingList::OnBeginDrag(PointerEventData& e) {
  EnsureSetUp();
  CancelSmoothScroll();
  velocity_ = 0;
  dragging_ = true;
  releasedThisFrame_ = false;
  dragMoved_ = 0;
  dragStartPointer_ = LocalPointerY(e);
  // Caught while pulled past an end: start from the pull that shows the current offset.
  float maxO = maxScrollOffset(), view = viewportHeight();
  // `dragStartOffset_` holds the raw pull, not the damped one. In a 1000-high viewport an offset
  // of about -355 starts at -1000, and OnDrag's damping then gives -355 again, so the list does
  // not jump when caught.
  if (offset_ < 0) dragStartOffset_ = -InverseRubberDelta(-offset_, view);
  else if (offset_ > maxO) dragStartOffset_ = maxO + InverseRubberDelta(offset_ - maxO, view);
  else dragStartOffset_ = offset_;
}

void RecyclingList::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  // Measured from the start of the drag rather than event by event, so damping does not build up.
  // Moving the finger up 50 raises the raw offset by 50.
  float raw = dragStartOffset_ + (LocalPointerY(e) - dragStartPointer_);
  float maxO = maxScrollOffset(), view = viewportHeight();
  float o = raw;
  if (raw < 0) o = -RubberDelta(-raw, view);
  else if (raw > maxO) o = maxO + RubberDelta(raw - maxO, view);
  // Several drag events may arrive between updates; their shown movement is summed until Update
  // turns it into a speed.
  dragMoved_ += o - offset_;
  ApplyOffset(o);
}

void RecyclingList::OnEndDrag(PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  // Gives Update one more pass to count the last movement before the glide takes over.
  releasedThisFrame_ = true;
}

void RecyclingList::Update() {
  EnsureSetUp();
  const Time& time = World::Current().time();
  const float dt = time.unscaledDeltaTime;
  // A resize can change both the visible run and the furthest offset. During a drag the offset is
  // left unclamped so the list does not slip from the finger.
  if (float view = viewportHeight(); view != lastViewportHeight_) {
    lastViewportHeight_ = view;
    ApplyOffset(dragging_ ? offset_ : Clamp(offset_, 0, maxScrollOffset()));
  }
  // A movement of 20 pixels in 0.02 s is 1000 per second, blended in at 0.2, so the speed rises
  // from 0 to 200. A finger held still lets it fade in the same way.
  if (dragging_ || releasedThisFrame_) {
    // The speed follows the finger, smoothed over about a tenth of a second.
    if (dt > 0) velocity_ = Lerp(velocity_, dragMoved_ / dt, std::min(1.f, dt * 10));
    if (!inertia) velocity_ = 0;
    dragMoved_ = 0;
    releasedThisFrame_ = false;
    return;
  }
  if (smooth_.active) {
    if (time.frameCount != smooth_.startFrame) StepSmooth(dt);
    return;
  }
  StepFree(dt);
}

// Zero asks for an update at once, infinity for none. The tests mirror the work Update could do:
// setup, drag, scroll, glide, spring back or a changed viewport height.
double RecyclingList::NextUpdateIn() const {
  const bool rest = setUp_ && !dragging_ && !releasedThisFrame_ && !smooth_.active && velocity_ == 0 &&
                    offset_ == Clamp(offset_, 0, maxScrollOffset()) && viewportHeight() == lastViewportHeight_;
  return rest ? std::numeric_limits<double>::infinity() : 0;
}

void RecyclingList::StepFree(float dt) {
  if (dt <= 0) return;
  // The nearest offset within the limits; a difference from it means the list is past an end.
  const float end = Clamp(offset_, 0, maxScrollOffset());
  const float over = offset_ - end;
  if (over == 0 && velocity_ == 0) return;  // at rest: nothing to do, nothing allocated
  float o = offset_;
  if (over != 0) {
    // The spring starts from the speed left by the drag or glide, so there is no jolt when it
    // takes over; `elasticity` is its smoothing time.
    o = SmoothDamp(offset_, end, velocity_, elasticity, dt);
    if (std::fabs(o - end) < kSnap) {
      o = end;
      velocity_ = 0;
    }
  } else if (inertia) {
    // The power makes the slowdown independent of frame rate: a rate of 0.5 halves the speed each
    // second however many steps are taken.
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
    // This may run past an end; the next step then finds `over` non-zero and the spring pulls the
    // list back.
    o += velocity_ * dt;
  } else {
    velocity_ = 0;
  }
  ApplyOffset(o);
}

void RecyclingList::OnDisable() {
  // Only the drag state is dropped. Speed and a running smooth scroll are kept and go on with the
  // next Update.
  dragging_ = false;
  releasedThisFrame_ = false;
  dragMoved_ = 0;
}

void RecyclingList::OnDestroy() {
  // The adapter may be going in the same pass: views are let go without calling it.
  CancelSmoothScroll();
  // The holders are released after the scroll callbacks have been dropped, so no completion
  // callback runs during destruction.
  active_.clear();
  pool_.clear();
  spare_.clear();
  added_.clear();
}

}  // namespace engine
