// The recycling list: which items have views, recycling and re-binding, inserts and removals, smooth
// scrolls, drags with glide and elastic ends, and taps on the views, on a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kViewportHeight = 1000;
constexpr float kItemHeight = 200;
// The viewport sits in the middle of the canvas: its top edge is at screen y 460, its middle at 960.
constexpr float kViewportTopScreen = 960 - kViewportHeight / 2;

struct CardHolder : ViewsHolder {
  Button* button = nullptr;
  int boundId = -1;
  int clickListener = 0;
  void CollectViews() override { button = root()->GetComponent<Button>(); }
};

// Records every hook; each view shows the id of its record and reports taps with it.
class TestAdapter : public Component, public RecyclingListAdapter {
 public:
  RecyclingList* list = nullptr;
  std::unique_ptr<ItemList<int>> data;
  std::vector<float> heights;  // per item id; empty: the list's default
  int created = 0, binds = 0;
  std::vector<std::pair<int, int>> recycles;  // (old index, new index)
  std::vector<std::pair<int, int>> shifts;    // (old index, new index)
  std::vector<bool> shiftWasInsert;
  std::vector<int> clicked;

  std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override {
    ++created;
    auto* go = GameObject::Create("card", list->content());
    go->transform().SetSizeDelta({500, kItemHeight});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    auto h = std::make_unique<CardHolder>();
    h->Init(go, itemIndex);
    return h;
  }
  void UpdateViewsHolder(ViewsHolder& holder) override {
    ++binds;
    auto& h = static_cast<CardHolder&>(holder);
    EXPECT_EQ(h.boundId, -1) << "bound twice without a release";
    h.boundId = (*data)[h.itemIndex()];
    h.root()->SetName("item" + std::to_string(h.boundId));
    int id = h.boundId;
    h.clickListener = h.button->onClick.Add([this, id] { clicked.push_back(id); });
  }
  void OnBeforeRecycleOrDisableViewsHolder(ViewsHolder& holder, int newItemIndex) override {
    auto& h = static_cast<CardHolder&>(holder);
    recycles.push_back({h.itemIndex(), newItemIndex});
    h.button->onClick.Remove(h.clickListener);
    h.boundId = -1;
  }
  void OnItemIndexChangedDueInsertOrRemove(ViewsHolder& holder, int oldIndex, bool isInsert) override {
    shifts.push_back({oldIndex, holder.itemIndex()});
    shiftWasInsert.push_back(isInsert);
  }
  float GetItemHeight(int itemIndex) override {
    if (heights.empty()) return -1;
    return heights[((*data)[itemIndex] - 100) % heights.size()];
  }
};

class RecyclingListTest : public ::testing::Test {
 protected:
  RecyclingListTest() : ui(world) {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    viewport = GameObject::Create("Viewport", canvas);
    viewport->transform().SetSizeDelta({600, kViewportHeight});
    list = viewport->AddComponent<RecyclingList>();
    list->defaultItemHeight = kItemHeight;
    adapter = viewport->AddComponent<TestAdapter>();
    adapter->list = list;
    adapter->data = std::make_unique<ItemList<int>>(list);
    list->SetAdapter(adapter);
    world.Step(kFrame);  // starts
  }

  void Fill(int n) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(100 + i);
    adapter->data->ResetItems(ids);
  }

  std::vector<int> VisibleIndexes() const {
    std::vector<int> out;
    for (auto& h : list->visibleHolders()) out.push_back(h->itemIndex());
    return out;
  }
  static std::vector<int> Range(int a, int b) {
    std::vector<int> out;
    for (int i = a; i <= b; ++i) out.push_back(i);
    return out;
  }
  // Screen y of the top edge of the view showing item `index`.
  float TopOnScreen(int index) const {
    ViewsHolder* h = list->GetItemViewsHolderIfVisible(index);
    EXPECT_NE(h, nullptr) << "item " << index << " has no view";
    return h ? UISystem::ScreenBounds(*h->root()).y : NAN;
  }

  // Every view shows the record at its index, sits where its item is, and nothing else is bound.
  void ExpectConsistent() {
    int active = 0;
    for (auto& hp : list->visibleHolders()) {
      auto& h = static_cast<CardHolder&>(*hp);
      ++active;
      EXPECT_TRUE(h.root()->activeInHierarchy());
      EXPECT_EQ(h.boundId, (*adapter->data)[h.itemIndex()]) << "view of item " << h.itemIndex();
      float expectTop = kViewportTopScreen + list->GetItemStart(h.itemIndex()) - list->scrollOffset();
      EXPECT_NEAR(UISystem::ScreenBounds(*h.root()).y, expectTop, 0.01f) << "item " << h.itemIndex();
      EXPECT_NEAR(h.root()->transform().size().y, list->GetItemHeight(h.itemIndex()), 0.01f);
    }
    int boundViews = 0;
    for (auto& ch : list->content()->children())
      if (ch->activeSelf()) ++boundViews;
    EXPECT_EQ(boundViews, active) << "views outside the visible run are still active";
  }

  // A drag through the interface system, one pointer step per frame.
  void Drag(Vec2 from, Vec2 by, int steps) {
    ui.QueuePointerDown(from);
    world.Step(kFrame);
    for (int i = 1; i <= steps; ++i) {
      ui.QueuePointerMove({from.x + by.x * i / steps, from.y + by.y * i / steps});
      world.Step(kFrame);
    }
    ui.QueuePointerUp({from.x + by.x, from.y + by.y});
    world.Step(kFrame);
  }

  World world;
  UISystem ui;
  GameObject* canvas;
  GameObject* viewport;
  RecyclingList* list;
  TestAdapter* adapter;
};

}  // namespace

TEST_F(RecyclingListTest, OnlyVisibleItemsHaveViews) {
  Fill(50);
  EXPECT_EQ(adapter->created, 5);
  EXPECT_EQ(adapter->binds, 5);
  EXPECT_EQ(VisibleIndexes(), Range(0, 4));
  EXPECT_FLOAT_EQ(list->contentHeight(), 50 * kItemHeight);
  EXPECT_FLOAT_EQ(list->maxScrollOffset(), 50 * kItemHeight - kViewportHeight);
  ExpectConsistent();

  struct Case {
    float offset;
    int first, last;
  };
  const Case cases[] = {{100, 0, 5}, {200, 1, 5}, {999, 4, 9}, {9000, 45, 49}, {-50, 0, 4}, {20000, 45, 49}};
  for (const Case& c : cases) {
    list->SetScrollOffset(c.offset);
    EXPECT_EQ(VisibleIndexes(), Range(c.first, c.last)) << "offset " << c.offset;
    ExpectConsistent();
  }
  // Never more views than can be seen at once, however far it went.
  EXPECT_LE(adapter->created, 6);

  // At rest nothing is bound again frame after frame.
  int binds = adapter->binds;
  size_t recycles = adapter->recycles.size();
  world.Advance(1.0);
  EXPECT_EQ(adapter->binds, binds);
  EXPECT_EQ(adapter->recycles.size(), recycles);
}

TEST_F(RecyclingListTest, ScrollingRecyclesViewsAndBindsThemToTheNewItems) {
  Fill(30);
  adapter->recycles.clear();
  list->SetScrollOffset(1000);  // a whole page: every view changes item
  EXPECT_EQ(VisibleIndexes(), Range(5, 9));
  EXPECT_EQ(adapter->created, 5);
  std::vector<int> newIndexes;
  for (auto& [from, to] : adapter->recycles) {
    EXPECT_LE(from, 4);
    newIndexes.push_back(to);
  }
  std::sort(newIndexes.begin(), newIndexes.end());
  EXPECT_EQ(newIndexes, Range(5, 9));
  EXPECT_FLOAT_EQ(TopOnScreen(5), kViewportTopScreen);
  ExpectConsistent();

  // A small step binds only the item that came in and releases the one that left, for the pool.
  adapter->recycles.clear();
  int binds = adapter->binds;
  list->SetScrollOffset(1250);
  EXPECT_EQ(VisibleIndexes(), Range(6, 11));
  EXPECT_EQ(adapter->binds, binds + 2);  // 10 and 11 in, 5 out: one view reused, one made new
  EXPECT_EQ(adapter->created, 6);
  ExpectConsistent();
  list->SetScrollOffset(1400);
  EXPECT_EQ(VisibleIndexes(), Range(7, 11));
  EXPECT_EQ(list->pooledHoldersCount(), 1);
  ExpectConsistent();
}

TEST_F(RecyclingListTest, InsertAtStartWithEndEdgeFrozenKeepsWhatIsOnScreen) {
  Fill(10);
  list->SetScrollOffset(list->maxScrollOffset());
  ASSERT_EQ(VisibleIndexes(), Range(5, 9));
  float lastTop = TopOnScreen(9), midTop = TopOnScreen(7);
  int binds = adapter->binds, created = adapter->created;
  adapter->shifts.clear();

  adapter->data->InsertOne(0, 999, /*freezeEndEdge=*/true);

  EXPECT_EQ(list->GetItemsCount(), 11);
  EXPECT_FLOAT_EQ(TopOnScreen(10), lastTop);
  EXPECT_FLOAT_EQ(TopOnScreen(8), midTop);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 11 * kItemHeight - kViewportHeight);
  EXPECT_EQ(VisibleIndexes(), Range(6, 10));
  // The same views keep their records: only their indexes moved.
  EXPECT_EQ(adapter->binds, binds);
  EXPECT_EQ(adapter->created, created);
  ASSERT_EQ(adapter->shifts.size(), 5u);
  for (size_t i = 0; i < adapter->shifts.size(); ++i) {
    EXPECT_EQ(adapter->shifts[i].second, adapter->shifts[i].first + 1);
    EXPECT_TRUE(adapter->shiftWasInsert[i]);
  }
  ExpectConsistent();
}

// Content shorter than the viewport: the views still keep their places, and the list then springs
// back to its start on its own, a little each frame, instead of jumping.
TEST_F(RecyclingListTest, InsertWithEndEdgeFrozenIntoShortContentDoesNotJump) {
  Fill(2);
  ASSERT_LT(2 * kItemHeight, kViewportHeight);
  const float top1 = TopOnScreen(1), top0 = TopOnScreen(0);

  adapter->data->InsertOne(0, 999, /*freezeEndEdge=*/true);

  EXPECT_FLOAT_EQ(TopOnScreen(2), top1);
  EXPECT_FLOAT_EQ(TopOnScreen(1), top0);
  EXPECT_FLOAT_EQ(list->scrollOffset(), kItemHeight);
  float last = list->scrollOffset();
  for (int i = 0; i < 120; ++i) {
    world.Step(kFrame);
    EXPECT_LE(list->scrollOffset(), last);
    EXPECT_LT(last - list->scrollOffset(), kItemHeight / 2) << "frame " << i;
    last = list->scrollOffset();
  }
  EXPECT_NEAR(list->scrollOffset(), 0, 0.5f);
  ExpectConsistent();
}

// The mouse wheel over the list moves it a step per notch, within its ends; a mask above the list
// takes the wheel as it takes taps.
TEST_F(RecyclingListTest, TheWheelScrollsWithinTheEndsUnlessSomethingCoversTheList) {
  Fill(10);
  viewport->AddComponent<TouchCatcher>();
  const Vec2 centre = UISystem::CanvasToScreen({0, 0});
  ui.QueueScroll(centre, {0, -2});  // towards the user: further down the list
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 2 * list->wheelStep);
  ui.QueueScroll(centre, {0, 50});
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
  auto* mask = GameObject::Create("Mask", canvas);
  mask->transform().SetSizeDelta({1080, 1920});
  mask->AddComponent<TouchCatcher>();
  ui.QueueScroll(centre, {0, -2});
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(RecyclingListTest, InsertKeepingTheStartEdgePushesItemsDown) {
  Fill(10);
  float top0 = TopOnScreen(0);
  adapter->recycles.clear();
  adapter->data->InsertOne(0, 999);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
  EXPECT_FLOAT_EQ(TopOnScreen(0), top0);
  EXPECT_FLOAT_EQ(TopOnScreen(1), top0 + kItemHeight);  // the old first item, one slot lower
  EXPECT_EQ(static_cast<CardHolder*>(list->GetItemViewsHolderIfVisible(0))->boundId, 999);
  // The view pushed out at the bottom was the one reused for the new item.
  ASSERT_EQ(adapter->recycles.size(), 1u);
  EXPECT_EQ(adapter->recycles[0], std::make_pair(5, 0));
  ExpectConsistent();
}

TEST_F(RecyclingListTest, RemoveReleasesRemovedViewsAndShiftsTheRest) {
  Fill(10);
  adapter->recycles.clear();
  adapter->shifts.clear();
  adapter->data->RemoveItems(1, 2);
  EXPECT_EQ(list->GetItemsCount(), 8);
  EXPECT_EQ(VisibleIndexes(), Range(0, 4));
  // Views of 1 and 2 released; the views of 3 and 4 now show items 1 and 2; two views bound anew.
  int released = 0;
  for (auto& r : adapter->recycles)
    if (r.first == 1 || r.first == 2) ++released;
  EXPECT_EQ(released, 2);
  EXPECT_EQ(adapter->shifts, (std::vector<std::pair<int, int>>{{3, 1}, {4, 2}}));
  EXPECT_FALSE(adapter->shiftWasInsert[0]);
  ExpectConsistent();

  EXPECT_THROW(list->RemoveItems(7, 2), std::out_of_range);
  EXPECT_THROW(list->InsertItems(9, 1), std::out_of_range);
  EXPECT_THROW(list->ScrollTo(8), std::out_of_range);
}

TEST_F(RecyclingListTest, PerItemHeightsPlaceAndSizeTheViews) {
  adapter->heights = {100, 300, 250};
  Fill(12);
  EXPECT_FLOAT_EQ(list->GetItemStart(3), 100 + 300 + 250);
  EXPECT_FLOAT_EQ(list->contentHeight(), 4 * (100 + 300 + 250));
  EXPECT_EQ(VisibleIndexes(), Range(0, 4));  // 100+300+250+100 = 750 < 1000 < 1050
  ExpectConsistent();
  list->ScrollTo(5);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 650 + 100 + 300);
  ExpectConsistent();
  list->SetItemHeight(5, 50);
  EXPECT_FLOAT_EQ(list->GetItemHeight(5), 50);
  ExpectConsistent();
}

TEST_F(RecyclingListTest, SmoothScrollLandsExactlyAtItsDurationAndReportsOnce) {
  Fill(20);
  int done = 0;
  std::vector<float> progress;
  ASSERT_TRUE(list->SmoothScrollTo(10, 0.5f, 0.5f, 0, [&](float t) {
    progress.push_back(t);
    return true;
  }, [&] { ++done; }));
  EXPECT_TRUE(list->IsSmoothScrolling());
  const float target = 10 * kItemHeight - kViewportHeight / 2;
  world.Advance(0.5 - kFrame);
  EXPECT_EQ(done, 0);
  EXPECT_GT(list->scrollOffset(), 0);
  EXPECT_LT(list->scrollOffset(), target);
  world.Step(kFrame);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), target);
  EXPECT_FLOAT_EQ(TopOnScreen(10), 960);  // its leading edge on the viewport's middle
  EXPECT_FALSE(list->IsSmoothScrolling());
  world.Advance(1.0);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(progress.size(), 30u);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(progress.back(), 1);
  ExpectConsistent();

  // Past the end it stops at the end.
  ASSERT_TRUE(list->SmoothScrollTo(19, 0.25f, 0.5f));
  world.Advance(0.25);
  EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
}

TEST_F(RecyclingListTest, SmoothScrollStartedByATapCountsFromTheNextFrame) {
  Fill(20);
  auto* go = GameObject::Create("go", canvas);
  go->transform().SetSizeDelta({200, 100});
  go->transform().SetAnchoredPosition({0, 900});  // above the viewport: screen y 60
  go->AddComponent<Image>();
  int done = 0;
  go->AddComponent<Button>()->onClick.Add([&] { list->SmoothScrollTo(5, 0.5f, 0, 0, nullptr, [&] { ++done; }); });
  ui.QueuePointerDown({540, 60});
  world.Step(kFrame);
  ui.QueuePointerUp({540, 60});
  world.Step(kFrame);  // the tap lands in this frame's input phase, before the list's update
  ASSERT_TRUE(list->IsSmoothScrolling());
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
  world.Advance(0.5 - kFrame);
  EXPECT_EQ(done, 0);
  world.Step(kFrame);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 5 * kItemHeight);
}

TEST_F(RecyclingListTest, ASecondSmoothScrollIsRefusedUnlessItOverrides) {
  Fill(20);
  int firstDone = 0, secondDone = 0, thirdDone = 0;
  ASSERT_TRUE(list->SmoothScrollTo(5, 0.5f, 0, 0, nullptr, [&] { ++firstDone; }));
  world.Advance(0.1);
  EXPECT_FALSE(list->SmoothScrollTo(12, 0.5f, 0, 0, nullptr, [&] { ++secondDone; }));
  world.Advance(0.4);
  EXPECT_EQ(firstDone, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 5 * kItemHeight);  // the first one's target, untouched
  world.Advance(1.0);
  EXPECT_EQ(secondDone, 0);

  // An override takes over; the replaced scroll never reports.
  ASSERT_TRUE(list->SmoothScrollTo(0, 0.5f, 0, 0, nullptr, [&] { ++firstDone; }));
  world.Advance(0.2);
  ASSERT_TRUE(list->SmoothScrollTo(8, 0.3f, 0, 0, nullptr, [&] { ++thirdDone; }, true));
  world.Advance(0.3);
  EXPECT_EQ(thirdDone, 1);
  EXPECT_EQ(firstDone, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 8 * kItemHeight);
  world.Advance(1.0);
  EXPECT_EQ(firstDone, 1);

  // A zero duration lands at once.
  int now = 0;
  ASSERT_TRUE(list->SmoothScrollTo(2, 0, 0, 0, nullptr, [&] { ++now; }));
  EXPECT_EQ(now, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 2 * kItemHeight);
}

TEST_F(RecyclingListTest, SmoothScrollFollowsAnInsertAtTheStart) {
  // The lobby's unlock: a new first item with the end edge held, then a scroll to item 1.
  Fill(10);
  list->SetScrollOffset(list->maxScrollOffset());
  adapter->data->InsertOne(0, 999, true);
  int done = 0;
  ASSERT_TRUE(list->SmoothScrollTo(1, 0.5f, 0.5f, 0, nullptr, [&] { ++done; }));
  world.Advance(0.5);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);  // item 1 at mid-viewport would need -300: held at the start
  ExpectConsistent();
}

TEST_F(RecyclingListTest, DragScrollsThenGlidesAndStops) {
  Fill(50);
  // Finger up by 320 reference pixels over eight frames: the content follows it.
  Drag({540, 1200}, {0, -320}, 8);
  float released = list->scrollOffset();
  EXPECT_NEAR(released, 320 - 40, 0.5f);  // from where the drag began, one step in
  EXPECT_GT(list->velocity(), 0);
  EXPECT_TRUE(adapter->clicked.empty());  // a drag is not a tap

  std::vector<float> trail;
  for (int i = 0; i < 300; ++i) {
    world.Step(kFrame);
    trail.push_back(list->scrollOffset());
  }
  EXPECT_GT(trail[0], released);
  for (size_t i = 1; i < trail.size(); ++i) EXPECT_GE(trail[i], trail[i - 1]);
  EXPECT_GT(trail.back(), released + 100);  // it glided a fair way
  EXPECT_EQ(list->velocity(), 0);
  EXPECT_FLOAT_EQ(trail[trail.size() - 2], trail.back());  // and came to rest
  ExpectConsistent();
}

TEST_F(RecyclingListTest, PulledPastAnEndItStretchesLessAndSpringsBack) {
  Fill(20);
  struct Case {
    float startOffset;
    float fingerDy;  // screen y: positive pulls the content down
    bool atStart;
  };
  const Case cases[] = {{0, 400, true}, {3000, -400, false}};
  for (const Case& c : cases) {
    list->SetScrollOffset(c.startOffset);
    ui.QueuePointerDown({540, 900});
    world.Step(kFrame);
    for (int i = 1; i <= 4; ++i) {
      ui.QueuePointerMove({540, 900 + c.fingerDy * i / 4});
      world.Step(kFrame);
    }
    float end = c.atStart ? 0 : list->maxScrollOffset();
    float over = list->scrollOffset() - end;
    EXPECT_TRUE(c.atStart ? over < -50 : over > 50) << over;
    EXPECT_LT(std::fabs(over), 400 - ui.dragThreshold - 50);  // resisted
    ui.QueuePointerUp({540, 900 + c.fingerDy});
    world.Advance(1.0);
    EXPECT_FLOAT_EQ(list->scrollOffset(), end);
    EXPECT_EQ(list->velocity(), 0);
    ExpectConsistent();
  }
}

TEST_F(RecyclingListTest, TapsReachTheViewsButtonWithItsCurrentBinding) {
  Fill(20);
  auto tap = [&](Vec2 p) {
    ui.QueuePointerDown(p);
    world.Step(kFrame);
    ui.QueuePointerUp(p);
    world.Step(kFrame);
  };
  tap({540, kViewportTopScreen + 1.5f * kItemHeight});  // middle of item 1
  EXPECT_EQ(adapter->clicked, (std::vector<int>{101}));
  list->SetScrollOffset(2000);  // every view re-bound to items 10..14
  adapter->clicked.clear();
  tap({540, kViewportTopScreen + 1.5f * kItemHeight});
  EXPECT_EQ(adapter->clicked, (std::vector<int>{111}));  // no stale listener of the old binding
  // Item 0, half scrolled out, takes taps only on its part inside the viewport.
  list->SetScrollOffset(100);
  adapter->clicked.clear();
  tap({540, kViewportTopScreen - 40});
  EXPECT_TRUE(adapter->clicked.empty());
  tap({540, kViewportTopScreen + 40});
  EXPECT_EQ(adapter->clicked, (std::vector<int>{100}));
}

TEST_F(RecyclingListTest, TheItemListKeepsTheVelocityWhenTheCountChanges) {
  Fill(50);
  list->SetScrollOffset(2000);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"insert at the start", [&] { adapter->data->InsertOne(0, 999, true); }},
      {"remove at the start", [&] { adapter->data->RemoveItems(0, 1, true); }},
      {"insert at the end", [&] { adapter->data->InsertItemsAtEnd({1, 2}); }},
      {"reset", [&] { adapter->data->ResetItems(std::vector<int>(40, 7)); }},
  };
  for (const Case& c : cases) {
    list->SetVelocity(1500);
    c.change();
    EXPECT_EQ(list->velocity(), 1500.f) << c.what;
    ExpectConsistent();
  }
  float at = list->scrollOffset();
  world.Step(kFrame);
  EXPECT_GT(list->scrollOffset(), at);  // still gliding
  // An item list told not to keep it stops the glide.
  adapter->data = std::make_unique<ItemList<int>>(list, false);
  adapter->data->ResetItems(std::vector<int>(30, 3));
  list->SetVelocity(1500);
  adapter->data->InsertOne(0, 4);
  EXPECT_EQ(list->velocity(), 0);
}

TEST_F(RecyclingListTest, ADestroyedAdapterIsNoLongerCalled) {
  Fill(20);
  GameObject::DestroyImmediate(adapter);
  EXPECT_EQ(list->adapter(), nullptr);
  list->SetScrollOffset(2000);  // would bind new views; must not touch the dead adapter
  list->InsertItems(0, 3, true);
  world.Advance(0.2);
  EXPECT_EQ(list->GetItemsCount(), 23);
}
