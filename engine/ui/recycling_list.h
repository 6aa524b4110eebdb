// A vertical scroll list that keeps views only for the visible items and reuses them as items scroll
// in and out, with drag scrolling, inertia, elastic ends and smooth scrolling to an item.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class GameObject;
class RecyclingList;

// The view of one item: the root object the adapter built, and the item it currently shows.
class ViewsHolder {
 public:
  virtual ~ViewsHolder() = default;
  // Takes the root (made active) and the first item, then collects the views.
  void Init(GameObject* root, int itemIndex);
  // Looks up the components the adapter binds; runs once, from Init.
  virtual void CollectViews() {}

  GameObject* root() const { return root_.get(); }
  int itemIndex() const { return itemIndex_; }

 private:
  friend class RecyclingList;
  Ref<GameObject> root_;
  int itemIndex_ = -1;
};

// What the game supplies: how to build, bind and release the view of an item. An adapter that is
// itself an engine object (a component) is dropped by the list once it is destroyed.
class RecyclingListAdapter {
 public:
  virtual ~RecyclingListAdapter() = default;
  // Builds a new view for `itemIndex`: its root under `list.content()` is fine, the list re-parents it
  // otherwise. The list binds it right after (UpdateViewsHolder).
  virtual std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) = 0;
  // Shows item holder.itemIndex() in the holder's views.
  virtual void UpdateViewsHolder(ViewsHolder& holder) = 0;
  // The holder's current binding ends: it is about to show `newItemIndex`, or -1 when it goes to the pool.
  virtual void OnBeforeRecycleOrDisableViewsHolder(ViewsHolder& holder, int newItemIndex) {}
  // A bound holder's item moved from `oldIndex` to holder.itemIndex() because items were inserted
  // (isInsert) or removed before it. The binding stays; nothing is re-bound.
  virtual void OnItemIndexChangedDueInsertOrRemove(ViewsHolder& holder, int oldIndex, bool isInsert) {}
  // Height of an item in reference pixels, asked when it is inserted; negative: the list's default.
  virtual float GetItemHeight(int itemIndex) { return -1; }
};

// On the viewport object (which gets a RectMask2D and a touch catcher if it has none). Item 0 is at
// the top; the scroll offset is how far the content has moved up, in reference pixels, from 0 (the
// start) to maxScrollOffset() (the end). Scrolling runs on unscaled (real) time.
class RecyclingList : public Component,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IScrollHandler {
 public:
  ~RecyclingList() override;

  // Set-up. Without SetContent the viewport's child "Content" is used (created if missing).
  void SetAdapter(RecyclingListAdapter* adapter);
  RecyclingListAdapter* adapter() const;
  void SetContent(GameObject* content);
  GameObject* content();

  float defaultItemHeight = 100;
  float spacing = 0;
  float paddingTop = 0, paddingBottom = 0;
  // Items this far outside the viewport still get views.
  float extraVisibleMargin = 0;
  // After a release the list glides on, losing speed by this factor per second.
  bool inertia = true;
  float decelerationRate = 0.135f;
  // How quickly a list pulled past an end springs back (seconds, roughly).
  float elasticity = 0.1f;

  // Items. Index checks are programming errors (std::out_of_range). keepVelocity keeps a glide going.
  int GetItemsCount() const { return static_cast<int>(heights_.size()); }
  // Replaces every item: each bound view is released, then the visible ones are bound again.
  void ResetItems(int count, bool keepVelocity = false);
  // With freezeEndEdge the content grows at its start: what is on screen does not move.
  void InsertItems(int index, int count, bool freezeEndEdge = false, bool keepVelocity = false);
  void RemoveItems(int index, int count, bool freezeEndEdge = false, bool keepVelocity = false);
  float GetItemHeight(int index) const;
  void SetItemHeight(int index, float height);
  // Distance from the content's top to the item's top edge.
  float GetItemStart(int index) const;
  float contentHeight() const;
  float viewportHeight() const;

  // Scrolling.
  float scrollOffset() const { return offset_; }
  float maxScrollOffset() const;
  // Instant; clamped to the ends; stops any glide or smooth scroll.
  void SetScrollOffset(float offset);
  // Puts the point at normalizedPositionOfItemPivotToUse of the item (0 its top edge, 1 its bottom)
  // at normalizedOffsetFromViewportStart of the viewport (0 its top, 0.5 its middle), as far as the
  // ends allow. Instant.
  void ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart = 0, float normalizedPositionOfItemPivotToUse = 0);
  // The same over `duration` seconds. Returns false and starts nothing when a smooth scroll is running
  // and override is false. onProgress gets 0..1 each frame; returning false stops the scroll there.
  // onDone runs once, when the target is reached (at once for a duration of 0); a scroll that is
  // stopped (onProgress, an override, a drag, ScrollTo, CancelSmoothScroll, the list's destruction)
  // never calls it.
  bool SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart = 0,
                      float normalizedPositionOfItemPivotToUse = 0, std::function<bool(float)> onProgress = nullptr,
                      std::function<void()> onDone = nullptr, bool overrideCurrentScrollingAnimation = false);
  bool IsSmoothScrolling() const { return smooth_.active; }
  void CancelSmoothScroll();
  // Scroll speed in reference pixels per second (positive: towards the end).
  float velocity() const { return velocity_; }
  void SetVelocity(float v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  // At rest (no drag, glide, bounce or smooth scroll, the viewport as last seen) it needs no frames.
  double NextUpdateIn() const override;

  // Views.
  int VisibleItemsCount() const { return static_cast<int>(active_.size()); }
  // The bound holders, in item order.
  const std::vector<std::unique_ptr<ViewsHolder>>& visibleHolders() const { return active_; }
  ViewsHolder* GetItemViewsHolderIfVisible(int itemIndex) const;
  // Binds the item's view again (after its data changed in place).
  void ForceUpdateViewsHolderIfVisible(int itemIndex);
  // Binds every visible view again.
  void RefreshVisible();
  int pooledHoldersCount() const { return static_cast<int>(pool_.size()); }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  // The wheel moves the list by `wheelStep` per notch, within its ends; a glide or a smooth scroll
  // under way stops.
  void OnScroll(PointerEventData& e) override;
  float wheelStep = 160;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Smooth {
    bool active = false;
    int itemIndex = 0;
    float duration = 0;
    double elapsed = 0;
    float from = 0;
    float viewportPoint = 0, itemPoint = 0;
    int64_t startFrame = 0;
    // Shared so that a callback that starts or cancels a scroll never destroys itself mid-call.
    std::shared_ptr<std::function<bool(float)>> onProgress;
    std::shared_ptr<std::function<void()>> onDone;
    unsigned generation = 0;
  };

  void EnsureSetUp();
  RecyclingListAdapter* LiveAdapter() const;
  void CheckRange(int index, int count, int limit, const char* what) const;
  float HeightFor(int index);
  void RebuildStarts();
  float TargetOffset(int itemIndex, float viewportPoint, float itemPoint) const;
  float LocalPointerY(const PointerEventData& e) const;
  // Moves the content to `offset` (no clamping) and updates which items have views.
  void ApplyOffset(float offset);
  void ApplyContentSize();
  // Binds views to the items now in view and releases the others.
  void UpdateVisible();
  void PlaceHolder(ViewsHolder& h);
  void Recycle(std::unique_ptr<ViewsHolder> h);
  void AfterCountChange(float oldHeight, bool freezeEndEdge, bool keepVelocity);
  void StepSmooth(float dt);
  void StepFree(float dt);

  Ref<GameObject> content_;
  RecyclingListAdapter* adapter_ = nullptr;
  std::weak_ptr<ObjectToken> adapterToken_;  // set when the adapter is an engine object
  bool adapterIsObject_ = false;
  bool setUp_ = false;

  std::vector<float> heights_;
  std::vector<float> starts_;  // starts_[i]: distance from the content's top to item i's top
  float offset_ = 0;
  float lastViewportHeight_ = -1;

  std::vector<std::unique_ptr<ViewsHolder>> active_;  // sorted by item index
  std::vector<std::unique_ptr<ViewsHolder>> pool_;
  std::vector<std::unique_ptr<ViewsHolder>> spare_;  // scratch of UpdateVisible, kept for its capacity
  std::vector<std::unique_ptr<ViewsHolder>> added_;
  bool inHook_ = false;  // an adapter hook is running: item changes now would corrupt the pass

  float velocity_ = 0;
  bool dragging_ = false;
  bool releasedThisFrame_ = false;
  float dragStartPointer_ = 0;
  float dragStartOffset_ = 0;
  float dragMoved_ = 0;  // offset change by the drag since the last frame

  Smooth smooth_;
};

// The observed item list of a recycling list: the game's records, kept in step with the list's
// items. Records change before the list is told, so every binding sees the new records.
template <class T>
class ItemList {
 public:
  explicit ItemList(RecyclingList* list, bool keepVelocityOnCountChange = true)
      : list_(list), keepVelocity_(keepVelocityOnCountChange) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<T>& List() const { return items_; }
  T& operator[](int i) { return items_.at(static_cast<size_t>(i)); }
  const T& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }

  void InsertOne(int index, T item, bool freezeEndEdge = false) {
    std::vector<T> one;
    one.push_back(std::move(item));
    InsertItems(index, std::move(one), freezeEndEdge);
  }
  void InsertItems(int index, std::vector<T> items, bool freezeEndEdge = false) {
    if (index < 0 || index > Count()) throw std::out_of_range("ItemList: insert index out of range");
    int n = static_cast<int>(items.size());
    items_.insert(items_.begin() + index, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    if (auto* l = list_.get()) l->InsertItems(index, n, freezeEndEdge, keepVelocity_);
  }
  void InsertItemsAtEnd(std::vector<T> items, bool freezeEndEdge = false) {
    InsertItems(Count(), std::move(items), freezeEndEdge);
  }
  void RemoveItems(int index, int count, bool freezeEndEdge = false) {
    if (index < 0 || count < 0 || index + count > Count()) throw std::out_of_range("ItemList: remove range out of range");
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    if (auto* l = list_.get()) l->RemoveItems(index, count, freezeEndEdge, keepVelocity_);
  }
  void ResetItems(std::vector<T> items) {
    items_ = std::move(items);
    if (auto* l = list_.get()) l->ResetItems(Count(), keepVelocity_);
  }

 private:
  Ref<RecyclingList> list_;
  bool keepVelocity_;
  std::vector<T> items_;
};

}  // namespace engine
