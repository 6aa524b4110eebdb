// Object tree, component lifecycle, destruction and scene loading.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

using namespace engine;

namespace {
// Checks the object tree: when component hooks run, how destruction and scene switches are
// deferred, and how positions follow parents and anchors. Recorder components append their hooks
// to the list this pointer names, and TreeTest sets the pointer before each test and clears it
// afterwards. The tests drive frames by calling world.Step and compare the recorded order with the
// expected one. Small components at the end destroy objects from inside a hook to check that
// deactivation copes with a list that changes under it.
std::vector<std::string>* g_events = nullptr;

// Records every hook it receives as "<name>.<Hook>".
class Recorder : public Component {
 public:
  explicit Recorder(std::string n) : n_(std::move(n)) {}
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override {
    // Only the first Update is recorded, so a test can step several frames without repeated
    // entries, while updates still counts each call.
    if (updates++ == 0) Rec("Update");
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  int updates = 0;

 private:
  void Rec(const char* h) {
    // Hooks that run after TearDown, for instance while the world member is being destroyed, find
    // a null pointer and record nothing.
    if (g_events) g_events->push_back(n_ + "." + h);
  }
  std::string n_;
};

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  // Declared after events, so it is destroyed before that list. GameObject::Create takes no world,
  // yet the objects it makes are found through this one.
  World world;
};
}  // namespace

TEST_F(TreeTest, HooksRunInLifecycleOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>("a");
  // Awake and OnEnable run inside AddComponent when the object is active; Start waits for the next
  // Step.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  world.Step(0.016f);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  // Switching off and on adds OnDisable and OnEnable, but no second Awake or Start.
  go->SetActive(false);
  go->SetActive(true);
  GameObject::Destroy(go);
  EXPECT_NE(world.FindRoot("a"), nullptr);  // deferred to the end of the frame
  world.Step(0.016f);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable",
                                              "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(world.FindRoot("a"), nullptr);
}

TEST_F(TreeTest, InactiveObjectWakesOnFirstActivation) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  // On an inactive object no hook runs, not even Awake, and stepping the world does not change
  // that.
  go->AddComponent<Recorder>("a");
  world.Step(0.016f);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  world.Step(0.016f);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(TreeTest, WeakHandlesReadEmptyAfterDestruction) {
  auto* root = GameObject::Create("root");
  auto* child = GameObject::Create("child", root);
  auto* rec = child->AddComponent<Recorder>("c");
  Ref<GameObject> rc(child);
  Ref<Recorder> rr(rec);
  // Destroying the root takes the child and its component with it at once, so the raw pointers
  // child and rec must not be used afterwards; the handles read empty instead.
  GameObject::DestroyImmediate(root);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
  EXPECT_EQ(events.back(), "c.OnDestroy");
}

TEST_F(TreeTest, FindPathSiblingsAndReparenting) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b", a);
  auto* c = GameObject::Create("c", b);
  auto* d = GameObject::Create("d", a);
  // Find starts below the object it is called on, so the path leaves out "a", while FindByPath on
  // the world starts with the root's name.
  EXPECT_EQ(a->Find("b/c"), c);
  EXPECT_EQ(a->Find("b/x"), nullptr);
  EXPECT_EQ(world.FindByPath("a/b/c"), c);
  EXPECT_EQ(d->GetSiblingIndex(), 1);
  d->SetAsFirstSibling();
  EXPECT_EQ(d->GetSiblingIndex(), 0);
  d->SetAsLastSibling();
  EXPECT_EQ(d->GetSiblingIndex(), 1);

  a->transform().SetLocalPosition({100, 0});
  b->transform().SetLocalPosition({10, 20});
  b->transform().SetLocalScale({2, 2, 1});
  c->transform().SetLocalPosition({5, 5});
  // The parent's scale applies to the child's offset: x is 100 + 10 + 2 * 5 = 120 and y is 0 + 20
  // + 2 * 5 = 30.
  Vec3 world_c = c->transform().position();
  EXPECT_FLOAT_EQ(world_c.x, 120);
  EXPECT_FLOAT_EQ(world_c.y, 30);
  // With true the world position and scale are kept, so the local values are recomputed. Under d,
  // which sits at a's position (100, 0), c gets the local position (20, 30) and scale 2.
  c->SetParent(d, true);
  EXPECT_NEAR(c->transform().position().x, 120, 1e-4);
  EXPECT_NEAR(c->transform().position().y, 30, 1e-4);
  EXPECT_NEAR(c->transform().localScale().x, 2, 1e-6);
  c->SetParent(b, false);
  EXPECT_FLOAT_EQ(c->transform().localPosition().x, 20);  // local kept, world moves
  // c is below b, which is below a, so this would close a loop in the tree and is refused with an
  // exception.
  EXPECT_THROW(a->SetParent(c), std::logic_error);
}

TEST_F(TreeTest, ComponentsFoundInChildrenRespectActiveFlag) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b", a);
  auto* rec = b->AddComponent<Recorder>("b");
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rec);
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  // The argument true includes inactive objects; without it the search passes over b.
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), rec);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 1u);
}

TEST_F(TreeTest, RectAnchorsPivotAndAnchoredPosition) {
  auto* canvas = GameObject::Create("canvas");
  canvas->transform().SetSizeDelta({1080, 1920});
  auto* panel = GameObject::Create("panel", canvas);
  panel->transform().SetAnchors({0, 0}, {1, 1});
  panel->transform().SetSizeDelta({0, 0});
  // Anchors at opposite corners stretch the panel, so its width is the parent's 1080 plus a size
  // delta of 0.
  EXPECT_FLOAT_EQ(panel->transform().size().x, 1080);
  auto* btn = GameObject::Create("btn", panel);
  btn->transform().SetAnchors({0.5f, 0}, {0.5f, 0});  // bottom centre
  btn->transform().SetSizeDelta({200, 100});
  btn->transform().SetPivot({0.5f, 0});
  btn->transform().SetAnchoredPosition({0, 40});
  // Positions are measured from the centre of the panel, so its bottom edge is at -1920 / 2 =
  // -960, and the offset of 40 lifts the pivot to -920.
  EXPECT_FLOAT_EQ(btn->transform().localPosition().y, -960 + 40);
  auto corners = btn->transform().WorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, -100);
  // The pivot is at the bottom centre, so the lower edge lies at -920 and the upper one at -920 +
  // 100 = -820; half the width of 200 puts the left corner at x = -100.
  EXPECT_FLOAT_EQ(corners[0].y, -920);
  EXPECT_FLOAT_EQ(corners[2].y, -820);
}

namespace {
std::vector<std::string>* g_order = nullptr;
// These hooks write through g_order without a null check, so it must point to a list whenever a
// probe can be woken or stepped.
class SceneProbe : public Component {
 public:
  void Awake() override { g_order->push_back("Awake"); }
  void Start() override { g_order->push_back("Start"); }
  void Update() override { g_order->push_back("Update"); }
};
}  // namespace

TEST_F(TreeTest, SceneLoadOrderAndPersistence) {
  std::vector<std::string> order;
  g_order = &order;
  auto* keep = GameObject::Create("keep");
  keep->MarkPersistent();
  GameObject::Create("gone");
  world.RegisterScene("Level", [] { GameObject::Create("probe")->AddComponent<SceneProbe>(); });
  world.LoadScene("Level", [&] { order.push_back("loaded"); });
  EXPECT_TRUE(order.empty());  // the switch happens between frames
  world.Step(0.016f);
  // The scene is built and its callback called at the end of this Step, after the frame's updates,
  // so the probe has woken but not started.
  EXPECT_EQ(order, (std::vector<std::string>{"Awake", "loaded"}));
  world.Step(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"Awake", "loaded", "Start", "Update"}));
  EXPECT_NE(world.FindRoot("keep"), nullptr);
  EXPECT_EQ(world.FindRoot("gone"), nullptr);
  EXPECT_EQ(world.activeScene(), "Level");
  // The list is local to this test, so the pointer must not outlive it.
  g_order = nullptr;
}

TEST_F(TreeTest, UnknownSceneLogsAndNeverCallsBack) {
  LogCapture log;
  bool called = false;
  world.LoadScene("Nope", [&] { called = true; });
  world.Step(0.016f);
  EXPECT_FALSE(called);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(TreeTest, SeveralLoadsEachComplete) {
  int builds = 0, callbacks = 0;
  world.RegisterScene("A", [&] { ++builds; GameObject::Create("a"); });
  world.RegisterScene("B", [&] { ++builds; GameObject::Create("b"); });
  world.LoadScene("A", [&] { ++callbacks; });
  world.LoadScene("B", [&] { ++callbacks; });
  // Both waiting loads finish in this one Step, in the order requested. Loading B clears A's
  // object, although A was built and its callback ran.
  world.Step(0.016f);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(world.FindRoot("a"), nullptr);
  EXPECT_NE(world.FindRoot("b"), nullptr);
}

namespace {
struct SelfDestroyer : Component {
  void OnDisable() override { GameObject::DestroyImmediate(gameObject()); }
};
struct SiblingKiller : Component {
  Component* victim = nullptr;
  void OnDisable() override {
    if (victim) GameObject::DestroyImmediate(victim);
    // Cleared so that a later OnDisable does not destroy the same component twice.
    victim = nullptr;
  }
};
struct DisableCounter : Component {
  int* count = nullptr;
  // The pointer is followed without a check, so count must be set before the object is
  // deactivated.
  void OnDisable() override { ++*count; }
};
}  // namespace

TEST_F(TreeTest, AnObjectDestroyedFromItsOwnDisableHookIsLeftAlone) {
  auto* go = GameObject::Create("a");
  go->AddComponent<SelfDestroyer>();
  go->AddComponent<Recorder>("a");
  // The raw pointer go is invalid once the object is gone, so the result is read through the
  // handle.
  Ref<GameObject> ref(go);
  go->SetActive(false);  // ASan would report a read of the freed component list
  EXPECT_FALSE(ref);
}

TEST_F(TreeTest, ASiblingDestroyedDuringDeactivationDoesNotMakeOthersMissTheirHook) {
  int disabled = 0;
  auto* go = GameObject::Create("a");
  auto* b = go->AddComponent<DisableCounter>();
  b->count = &disabled;
  auto* k = go->AddComponent<SiblingKiller>();
  auto* c = go->AddComponent<DisableCounter>();
  c->count = &disabled;
  k->victim = b;  // runs after b; c comes after it
  go->SetActive(false);
  // Each counter is disabled exactly once. Removing b moves c from index 2 to index 1, so a loop
  // that simply went on to index 2 would skip it and leave the count at 1.
  EXPECT_EQ(disabled, 2);
}
