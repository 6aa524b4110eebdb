// The framework's shape for games: bus subscriptions that end with their receiver, the game catalogue,
// the lobby port and the autoplayer's hands.
#include <gtest/gtest.h>

#include "core/ConfigCheck.h"
#include "core/Events.h"
#include "core/GameDesc.h"
#include "core/GameUIMgr.h"
#include "core/PlayHand.h"
#include "core/Ports.h"
#include "core/Subscriptions.h"
#include "core/Util.h"
#include "core/framework_fixture.h"
#include "engine/ui/build.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

using namespace Core;
namespace ui = engine::ui;

namespace {

// The subscriptions are a member of the component, which ties every registration made through them
// to its lifetime without any code in a destructor.
class Listener : public engine::Component {
 public:
  int heard = 0;
  Subscriptions subs;
  void Listen() { subs.On(Bus::Sys, EGameLife::OnGameStart, this, &Listener::OnStart); }
  void OnStart(const Payload&) { ++heard; }
};

// Each test gets a new Framework, whose destructor resets ZefGL, so handlers registered on the
// global buses do not reach the next test.
struct GameShapeTest : ::testing::Test {
  testing_support::Framework fw;
};

TEST_F(GameShapeTest, ASubscriptionEndsWithItsReceiver) {
  auto* go = engine::GameObject::Create("listener");
  auto* l = go->AddComponent<Listener>();
  l->Listen();
  l->Listen();  // the same receiver and method once only
  EXPECT_EQ(ZefGL::Sys().HandlerCount(EGameLife::OnGameStart), 1u);
  ZefGL::Sys().Notify(EGameLife::OnGameStart);
  EXPECT_EQ(l->heard, 1);
  engine::GameObject::Destroy(go);
  // The step gives the destroyed object its frame to go before the count is read; the other tests
  // that destroy something do the same.
  fw.world.Step(1.f / 60);
  EXPECT_EQ(ZefGL::Sys().HandlerCount(EGameLife::OnGameStart), 0u);
}

TEST_F(GameShapeTest, AHandlerKeptPastItsReceiverDoesNothing) {
  auto* go = engine::GameObject::Create("listener");
  auto* l = go->AddComponent<Listener>();
  // A copy registered by hand outlives the helper's own removal.
  ZefGL::Sys().RegHandler(EGameLife::OnGameStart, Subscriptions::Bind(l, &Listener::OnStart));
  engine::GameObject::Destroy(go);
  fw.world.Step(1.f / 60);
  // The bus still holds the entry, so it is the bound handler itself that has to notice the dead
  // receiver and do nothing. A plain Handler::Of has no such check in the cases above and would
  // need to be removed in time.
  EXPECT_EQ(ZefGL::Sys().HandlerCount(EGameLife::OnGameStart), 1u);
  EXPECT_NO_THROW(ZefGL::Sys().Notify(EGameLife::OnGameStart));
}

TEST_F(GameShapeTest, ClearRemovesOnlyItsOwnRegistrations) {
  auto* a = engine::GameObject::Create("a")->AddComponent<Listener>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Listener>();
  a->Listen();
  b->Listen();
  // Both components listen to the same event with the same method, so removal has to go by
  // receiver; dropping the event's whole list would silence b as well.
  a->subs.Clear();
  ZefGL::Sys().Notify(EGameLife::OnGameStart);
  EXPECT_EQ(a->heard, 0);
  EXPECT_EQ(b->heard, 1);
}

TEST_F(GameShapeTest, OffRemovesOneEventAndKeepsTheOthers) {
  struct Both : engine::Component {
    int starts = 0, stops = 0;
    Subscriptions subs;
    void OnStart(const Payload&) { ++starts; }
    void OnStop(const Payload&) { ++stops; }
  };
  auto* a = engine::GameObject::Create("a")->AddComponent<Both>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Listener>();
  b->Listen();
  a->subs.On(Bus::Sys, EGameLife::OnGameStart, a, &Both::OnStart);
  a->subs.On(Bus::Sys, EGameLife::OnGameStop, a, &Both::OnStop);
  // An entry is matched by bus and event together. The same event on the other bus removes
  // nothing, so the size stays 2 and falls to 1 with the next call.
  a->subs.Off(Bus::UI, EGameLife::OnGameStart);  // another bus: nothing of this one goes
  EXPECT_EQ(a->subs.size(), 2u);
  a->subs.Off(Bus::Sys, EGameLife::OnGameStart);
  EXPECT_EQ(a->subs.size(), 1u);
  ZefGL::Sys().Notify(EGameLife::OnGameStart);
  ZefGL::Sys().Notify(EGameLife::OnGameStop, Payload::Of(GameResult::Win));
  EXPECT_EQ(a->starts, 0);
  EXPECT_EQ(a->stops, 1);
  EXPECT_EQ(b->heard, 1);  // another receiver of the same event keeps its registration
  a->subs.Clear();
  // Clear after Off removes what is left, here the stop handler.
  EXPECT_EQ(ZefGL::Sys().HandlerCount(EGameLife::OnGameStop), 0u);
}

TEST(GameCatalogTest, EveryGameIsDescribedOnceWithItsTable) {
  ASSERT_FALSE(GameCatalog::All().empty());
  for (const GameDesc& g : GameCatalog::All()) {
    SCOPED_TRACE(g.sceneName);
    EXPECT_FALSE(g.cnName.empty());
    EXPECT_TRUE(g.checkTable);
    // Addresses are compared, not contents. If two descriptions shared a scene name, Find would
    // return one of them for both, and the check would fail for the other.
    EXPECT_EQ(GameCatalog::Find(g.sceneName), &g);
    EXPECT_EQ(GameCatalog::FindByTable(g.tableName), &g);
    EXPECT_EQ(SceneNameOfTable(g.tableName), g.sceneName);
    // The table check by name is the description's.
    EXPECT_EQ(CheckConfigTable(g.tableName, nlohmann::json::array()), g.checkTable(nlohmann::json::array()));
  }
  const GameDesc* ballSort = GameCatalog::Find("ShiGuan");
  ASSERT_NE(ballSort, nullptr);
  EXPECT_TRUE(ballSort->Playable());
  EXPECT_TRUE(ballSort->autoPlay);
  // The lobby scene is not a game, so callers must expect null for a scene name without a
  // description.
  EXPECT_EQ(GameCatalog::Find("Hall"), nullptr);
}

TEST(GameCatalogTest, AddingAgainReplacesInPlace) {
  // A copy and not a reference, since Add changes the catalogue. The catalogue is shared by the
  // whole process, so the test puts the first description back at the end.
  const std::vector<GameDesc> saved = GameCatalog::All();
  GameDesc copy = saved.front();
  copy.cnName = "另一个名字";
  GameCatalog::Add(copy);
  // The same scene name replaces the entry where it stands: the size is unchanged and the new name
  // shows up at the front, not at the back.
  EXPECT_EQ(GameCatalog::All().size(), saved.size());
  EXPECT_EQ(GameCatalog::All().front().cnName, "另一个名字");
  GameCatalog::Add(saved.front());
  EXPECT_EQ(GameCatalog::All().front().cnName, saved.front().cnName);
}

class FakeLobby : public LobbyPort {
 public:
  std::vector<std::string> calls;
  void OpenBar() override { calls.push_back("open"); }
  void CloseBar() override { calls.push_back("close"); }
  void SetBarInteractable(bool on) override { calls.push_back(on ? "on" : "off"); }
  void ShowBarForLevel(const std::string& scene, int stage) override {
    calls.push_back("bar " + scene + " " + std::to_string(stage));
  }
  // Every result other than Win is logged as "fail".
  void ShowResult(GameResult r) override { calls.push_back(r == GameResult::Win ? "win" : "fail"); }
  void ShowTip(const std::string& text) override { calls.push_back("tip " + text); }
  void OpenHall() override { calls.push_back("hall"); }
  void RecordWin(int stage, const std::string& scene) override {
    calls.push_back("won " + scene + " " + std::to_string(stage));
  }
};

TEST(LobbyPortTest, CallsReachTheInstalledLobbyAndNothingWithoutOne) {
  FakeLobby lobby, other;
  EXPECT_NO_THROW(Lobby::ShowTip("无人接收"));
  Lobby::Install(&lobby);
  // The tip helper goes through the same port, so its text is the first entry in the log. The tip
  // sent before Install has left no trace.
  Util::ShowTips("提示");
  Lobby::OpenBar();
  Lobby::ShowResult(GameResult::Fail);
  Lobby::Uninstall(&other);  // not the installed one: stays
  Lobby::OpenHall();
  Lobby::Uninstall(&lobby);
  // Sent after the lobby is gone: it is dropped silently, and the log ends with "hall".
  Lobby::CloseBar();
  EXPECT_EQ(lobby.calls, (std::vector<std::string>{"tip 提示", "open", "fail", "hall"}));
  EXPECT_EQ(Lobby::Port(), nullptr);
}

// A panel that writes its steps, beside the lobby's, into one log.
class LoggedPanel : public BasePanel {
 public:
  // Null after AddComponent. The test must set it before Start, because both hooks write through
  // it unchecked.
  std::vector<std::string>* log = nullptr;
  void OnInit() override { log->push_back("init " + gameObject()->name()); }
  void OnOpen() override { log->push_back("open " + gameObject()->name()); }
};

// The base takes the class itself as its parameter and offers the running instance as TestUI::Ins.
// Start passes its arguments straight on to StartPanels.
class TestUI : public GameUIMgr<TestUI> {
 public:
  void Start(std::initializer_list<BasePanel*> panels, BasePanel* board, bool withBar) {
    StartPanels(panels, board, withBar);
  }
};

TEST_F(GameShapeTest, AGamesInterfaceStartsItsPanelsThenTheBarThenTheBoard) {
  struct Case {
    const char* name;
    bool withBar;
    bool withGuide;
    std::vector<std::string> expected;
  };
  // Every built panel is initialised in list order before anything opens. Then comes the bar's
  // plain "open" if asked for, and last the board's "open board". The guide is initialised but not
  // opened at the start, so no case expects "open guide".
  const std::vector<Case> cases = {
      {"with the bar", true, true, {"init board", "init guide", "open", "open board"}},
      {"without the bar", false, true, {"init board", "init guide", "open board"}},
      {"a panel not built", true, false, {"init board", "open", "open board"}},
  };
  for (const Case& c : cases) {
    FakeLobby lobby;
    Lobby::Install(&lobby);
    // Panels and lobby share this vector, so the test can compare the order between them and not
    // just within each.
    std::vector<std::string>& log = lobby.calls;
    auto* root = engine::GameObject::Create("ui");
    auto panel = [&](const char* name) {
      auto* p = engine::GameObject::Create(name)->AddComponent<LoggedPanel>();
      p->log = &log;
      return p;
    };
    LoggedPanel* board = panel("board");
    // A panel the builder did not make is passed as null and is skipped, not dereferenced.
    LoggedPanel* guide = c.withGuide ? panel("guide") : nullptr;
    auto* ui = root->AddComponent<TestUI>();
    ui->Start({board, guide}, board, c.withBar);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_EQ(TestUI::Ins, ui) << c.name;
    Lobby::Uninstall(&lobby);
    engine::GameObject::Destroy(root);
    fw.world.Step(1.f / 60);
    EXPECT_EQ(TestUI::Ins, nullptr) << c.name;  // gone with its scene
  }
}

// The second Start takes over Ins while the first interface still exists, as happens when one
// scene replaces another. The old one may clear Ins on its way out only if it still points to
// itself; otherwise the live scene would lose its interface.
TEST_F(GameShapeTest, AnOldInterfaceGoingDoesNotClearTheLiveOne) {
  auto* old = engine::GameObject::Create("old")->AddComponent<TestUI>();
  old->Start({}, nullptr, false);
  auto* live = engine::GameObject::Create("live")->AddComponent<TestUI>();
  live->Start({}, nullptr, false);
  engine::GameObject::Destroy(old->gameObject());
  fw.world.Step(1.f / 60);
  EXPECT_EQ(TestUI::Ins, live);
  engine::GameObject::Destroy(live->gameObject());
  fw.world.Step(1.f / 60);
  EXPECT_EQ(TestUI::Ins, nullptr);
}

TEST_F(GameShapeTest, TheHandTapsAndWaitsOnTheFixedClock) {
  auto* canvas = fw.Canvas();
  auto* go = ui::Rect("button", canvas, {200, 0}, {200, 200});
  ui::AddImage(go, nullptr);
  int clicks = 0;
  go->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
  PlayHand hand(fw.world, fw.ui);
  const int64_t before = fw.world.time().frameCount;
  hand.Tap(go);
  // The tap has run its frames by the time the call returns, so the click can be checked at once.
  EXPECT_EQ(clicks, 1);
  // The button lies 200 to the right of the middle and is 200 wide; this point lies 200 to the
  // left, well outside it.
  hand.TapAt({540 - 200, 960});  // beside it
  EXPECT_EQ(clicks, 1);
  hand.Drag(PlayHand::CentreOf(*go), PlayHand::CentreOf(*go) + engine::Vec2{5, 0}, 0.05);
  hand.Wait(0.5);
  // Two taps take 2 frames each, the drag 2 for press and release plus 0.05 s at 60 frames a
  // second, which is 3, and the wait 0.5 s, which is 30: 39 in all. The count depends on the fixed
  // step and not on real time.
  EXPECT_EQ(fw.world.time().frameCount - before, 4 + 2 + 3 + 30);
}

}  // namespace
