// Resources by path and the scene switcher.
#include <gtest/gtest.h>

#include "core/ResMgr.h"
#include "core/SceneMgr.h"
#include "core/StateSystem.h"
#include "core/framework_fixture.h"
#include "engine/log.h"

using namespace Core;

namespace {
// Checks the scene switcher, resource loading by path and a component that runs a state machine,
// all inside a framework world. The fixture puts the switcher on a root marked persistent, so it
// outlives the scenes it replaces, and registers one scene that builds nothing and one that leaves
// a root named "level" as proof that it loaded. A switch is requested first and finishes when the
// world steps, so the tests advance frames between a request and its effects.
struct SceneTest : ::testing::Test {
  testing_support::Framework fw;
  SceneMgr* mgr;
  SceneTest() {
    auto* root = engine::GameObject::Create("Main");
    mgr = root->AddComponent<SceneMgr>();
    mgr->OnInit();
    root->MarkPersistent();
    fw.world.RegisterScene("Empty", [] {});
    fw.world.RegisterScene("Game", [] { engine::GameObject::Create("level"); });
  }
};
}  // namespace

TEST_F(SceneTest, HallAndEmptyAreRefusedWithoutCallback) {
  bool called = false;
  EXPECT_FALSE(mgr->LoadSceneAsync("Hall", [&] { called = true; }));
  EXPECT_FALSE(mgr->LoadSceneAsync("Empty", [&] { called = true; }));
  // Frames pass first, so that a callback wrongly queued by a refused request would have had time
  // to run.
  fw.world.Frames(2);
  EXPECT_FALSE(called);
}

TEST_F(SceneTest, OneSwitchAtATime) {
  int calls = 0;
  engine::LogCapture log;
  EXPECT_TRUE(mgr->LoadSceneAsync("Game", [&] { ++calls; }));
  EXPECT_FALSE(mgr->LoadSceneAsync("Game", [&] { ++calls; }));
  EXPECT_FALSE(mgr->LoadHall());
  fw.world.Step(1.f / 60);
  EXPECT_EQ(calls, 1);
  // One warning for the second Game request and one for the hall, both made while the first switch
  // was pending.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);
  EXPECT_NE(fw.world.FindRoot("level"), nullptr);
  EXPECT_TRUE(mgr->LoadHall());  // the next switch is taken again
  fw.world.Step(1.f / 60);
  EXPECT_EQ(fw.world.FindRoot("level"), nullptr);
  EXPECT_NE(fw.world.FindRoot("Main"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndFreesTheSwitcher) {
  engine::LogCapture log;
  EXPECT_FALSE(mgr->LoadSceneAsync("Nope", [] {}));
  EXPECT_TRUE(log.Contains("场景不存在:Nope"));
  EXPECT_TRUE(mgr->LoadSceneAsync("Game", nullptr));
}

TEST_F(SceneTest, ResourceErrorsNameThePathExactly) {
  try {
    ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Nope/x");
    FAIL();
  } catch (const ResourceError& e) {
    EXPECT_STREQ(e.what(), "资源路径错误,Path=Sprite/Nope/x");
  }
  int got = 0;
  ZefGL::ResMgr().LoadAsync<engine::audio::AudioClip>("Audio/Btn", [&](auto clip) { got += clip ? 1 : 0; });
  EXPECT_EQ(got, 0);  // a later frame
  fw.world.Frames(2);
  EXPECT_EQ(got, 1);
  auto text = ZefGL::ResMgr().Load<TextAsset>("GameConfig/StageContentConfig.json");
  EXPECT_NE(text->text.find("AllTrain"), std::string::npos);
}

namespace {
enum class S { A, B, C };
struct Machine : StateSystem<S> {
  std::vector<std::string>* out;
  void initStates() override {
    auto add = [this](S s, const char* n) {
      mState->AddState(s, [this, n] { out->push_back(std::string(n) + "+"); }, {}, [this, n] { out->push_back(std::string(n) + "-"); });
    };
    add(S::A, "A");
    add(S::B, "B");
    add(S::C, "C");
  }
};
}  // namespace

TEST_F(SceneTest, StateSystemBacksOneStepAndRestartsWhenEnabled) {
  std::vector<std::string> out;
  auto* go = engine::GameObject::Create("fsm");
  go->SetActive(false);
  auto* m = go->AddComponent<Machine>();
  // Set while the object is inactive: activating it enters A, whose entry callback already writes
  // through this pointer.
  m->out = &out;
  go->SetActive(true);
  EXPECT_EQ(out, (std::vector<std::string>{"A+"}));
  m->ChangeState(S::B, true);
  m->ChangeState(S::C, true);
  EXPECT_TRUE(m->BackState());
  EXPECT_EQ(m->currentState(), S::B);
  // Only one step back is remembered: A, B, C goes back to B, and a second step is refused.
  EXPECT_FALSE(m->BackState());
  m->ChangeState(S::C);
  out.clear();
  go->SetActive(false);
  go->SetActive(true);
  // Disabling leaves C and enabling enters A, so the machine starts over instead of resuming where
  // it was.
  EXPECT_EQ(out, (std::vector<std::string>{"C-", "A+"}));
  engine::GameObject::DestroyImmediate(go);  // its exit callback writes into `out`
}
