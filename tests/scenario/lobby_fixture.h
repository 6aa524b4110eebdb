// The lobby scenario fixture: boots the whole game headless from the "Hall" scene on a fixed clock,
// with a small test mini-game, tap helpers that find elements by name, and readers of the stored
// settings and of the calls sent to the device SDK. Other games' scenario tests reuse it.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AudioMgr.h"
#include "core/BaseGameMgr.h"
#include "core/Events.h"
#include "core/ObjectPool.h"
#include "core/Settings.h"
#include "core/ZefGL.h"
#include "engine/data_folder.h"
#include "engine/gfx/renderer.h"
#include "engine/random.h"
#include "engine/sdk_bridge.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Card/StageCard.h"
#include "lobby/HallScene.h"
#include "lobby/List/StageListAdapter.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/HallPanel.h"
#include "lobby/Panel/FailPanel.h"
#include "lobby/Panel/GuidePanel.h"
#include "lobby/Panel/RayMaskPanel.h"
#include "lobby/Panel/SetPanel.h"
#include "lobby/Panel/TipsPanel.h"
#include "lobby/Panel/WinPanel.h"
#include "lobby/View/LobbyArt.h"

namespace lobby_test {

inline constexpr float kFrame = 1.f / 60.f;

// ---- the test mini-game

// The level record the test game starts with.
struct TestLevelParamData {
  std::string scene;
  int level = 0;
};

// A mini-game manager with nothing of its own but what the tests watch: the levels it started and
// the answer its hint gives.
class TestGameMgr : public Core::BaseGameMgr<TestGameMgr> {
 public:
  static inline bool propApplies = true;
  static inline int propRequests = 0;
  static inline std::vector<TestLevelParamData> started;
  static void ResetCounters() {
    propApplies = true;
    propRequests = 0;
    started.clear();
  }
  std::string TypeName() const override { return "TestGameMgr"; }

 protected:
  // The first-frame step every game has: read the level record and start the level.
  void Start() override {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStart, Core::Payload::Of(TestLevelParamData{CurSceneName(), CurLevelIndex()}));
  }
  void _OnGameStart(const Core::Payload& tuple) override {
    Core::GameMgrBase::_OnGameStart(tuple);
    started.push_back(tuple.Get<0, TestLevelParamData>());
  }
  void _OnUseProp(const Core::Payload& obj) override {
    ++propRequests;
    if (const auto& reply = obj.Get<0, Core::UsePropReply>()) reply(propApplies);
  }
};

// The scene's root component: sets the manager up and opens the lobby's button bar.
class TestGameMain : public engine::Component {
 public:
  std::string sceneName;
  std::string TypeName() const override { return "TestGameMain"; }

 protected:
  void Awake() override {
    if (auto* mgr = gameObject()->GetComponentInParent<TestGameMgr>()) mgr->OnInit(Core::Payload::Of(sceneName));
    if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) ui->BtnPanelOpen();
  }
};

inline void BuildTestGameScene(const std::string& sceneName) {
  auto* root = engine::GameObject::Create("TestGame");
  root->AddComponent<engine::Canvas>()->sortingOrder = 0;
  auto* bg = engine::ui::Stretch("imgBG", root);
  engine::ui::AddImage(bg, Hall::Scripts::Art::Sprite("Sprite/ShiGuanGame/ShiGuan_BG"), engine::Color::White(), false);
  root->AddComponent<TestGameMgr>();
  // The root component wakes last, with its fields set, as the scene's own root would.
  auto* mainGo = engine::GameObject::Create("Main", root);
  mainGo->SetActive(false);
  mainGo->AddComponent<TestGameMain>()->sceneName = sceneName;
  mainGo->SetActive(true);
}

// The five game scenes all play the test game here.
inline const std::vector<std::string>& GameScenes() {
  static const std::vector<std::string> names{"ShiGuan", "FanPai", "Emoji", "Puzzle", "Labyrinth"};
  return names;
}

// ---- the fixture

class LobbyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mindloft-lobby-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dataDir_ = tmpl;
    engine::DataFolder::SetOverride(dataDir_);
    Core::Settings::Reset();
    store_ = std::make_unique<engine::ScopedMemoryStore>();
    engine::DeviceSdk::Reset();
    engine::Random::Seed(7);
    TestGameMgr::ResetCounters();
    Seed(store());
    Launch();
  }

  void TearDown() override {
    Quit();
    store_.reset();
    engine::DeviceSdk::Reset();
    Core::Settings::Reset();
    engine::DataFolder::SetOverride("");
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // The stored settings before the first launch. By default the lobby's and the games' guides have
  // been seen, so that the lobby and the button bar take taps at once.
  virtual void Seed(engine::SettingsStore& s) {
    s.SetInt("NoobGuide_Hall", 0);
    for (const auto& name : GameScenes()) s.SetInt("NoobGuide_" + name, 1);
  }
  // Whether the frames are drawn (screenshots); drawing is slow, so only when asked for.
  virtual bool WithRenderer() const { return false; }
  // The mini-game scenes. Here all five play the test game; a game's own scenario tests register
  // its real scene instead (and may keep the test game for the others).
  virtual void RegisterGameScenes(engine::World& world) {
    for (const auto& name : GameScenes()) world.RegisterScene(name, [name] { BuildTestGameScene(name); });
  }

  // A launch of the game on the current store, up to and including the lobby's first frame.
  void Launch() {
    world_ = std::make_unique<engine::World>();
    sound_ = std::make_unique<engine::SoundSystem>(*world_, true);
    ui_ = std::make_unique<engine::UISystem>(*world_);
    if (WithRenderer()) {
      renderer_ = engine::gfx::Renderer::CreateHeadless(1080, 1920);
      ui_->SetRenderer(renderer_.get());
    }
    RegisterHallScenes(*world_);
    RegisterGameScenes(*world_);
    world_->LoadSceneNow("Hall");
    Frames(1);
  }

  // The process ends; the store stays.
  void Quit() {
    if (!world_) return;
    world_->Clear();
    Core::ZefGL::Reset();
    ui_.reset();
    sound_.reset();
    world_.reset();
    renderer_.reset();
  }

  void Relaunch() {
    Quit();
    Launch();
  }

  engine::World& world() { return *world_; }
  engine::SettingsStore& store() { return store_->store(); }
  engine::UISystem& uiSystem() { return *ui_; }
  engine::gfx::Renderer* renderer() { return renderer_.get(); }

  void Frames(int n) { world_->Frames(n, kFrame); }
  // Exactly `seconds` of clock in 1/60 s frames (the last frame shorter when needed).
  void Advance(double seconds) { world_->Advance(seconds, kFrame); }

  // ---- finding things
  engine::GameObject* Find(const std::string& path) { return world_->FindByPath(path); }
  static Hall::Scripts::Mgr::UIMgr& Ui() { return *Hall::Scripts::Mgr::UIMgr::Ins; }
  static Hall::Scripts::StageListAdapter& Adapter() { return *Ui().hallPanel->stageListAdapter.get(); }
  static engine::RecyclingList& List() { return *Adapter().list(); }
  static Hall::Scripts::StageCard* Card(int stageID) { return Adapter().FindBoundCard(stageID); }
  static Hall::Scripts::GameCard* GameCardOf(int stageID, const std::string& scene) {
    auto* card = Card(stageID);
    if (!card) return nullptr;
    for (auto& g : card->allGameCard)
      if (g && g->sceneName == scene) return g.get();
    return nullptr;
  }
  // The stage ids of the list's records, from its start.
  static std::vector<int> RecordOrder() {
    std::vector<int> out;
    for (auto& item : Adapter().Data->List()) out.push_back(item->StageID);
    return out;
  }
  // The texts of the toasts on screen, oldest first.
  static std::vector<std::string> ShownToasts() {
    std::vector<std::string> out;
    auto* panel = Ui().tipspanel.get();
    for (auto& c : panel->gameObject()->children())
      if (c->activeSelf() && c.get() != panel->TipsPanelObj.get())
        if (auto* t = c->Find("Text")) out.push_back(t->GetComponent<engine::Text>()->text());
    return out;
  }
  static bool MaskShown() { return Ui().rayMaskPanel->gameObject()->activeSelf(); }
  static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

  // ---- taps
  // The element a tap at the object's centre reaches first ("" when none), as the player would.
  std::string TopHitAt(engine::GameObject* go) {
    auto r = engine::UISystem::ScreenBounds(*go);
    auto hits = ui_->RaycastAll(engine::UISystem::ScreenToCanvas({r.x + r.w / 2, r.y + r.h / 2}));
    return hits.empty() ? std::string() : hits.front().gameObject->Path();
  }
  // Taps the middle of the object's rectangle on screen (down and up in one frame's input phase).
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto r = engine::UISystem::ScreenBounds(*go);
    TapScreen({r.x + r.w / 2, r.y + r.h / 2});
  }
  void Tap(const std::string& path) {
    engine::GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << "no object at " << path;
    Tap(go);
  }
  void TapScreen(engine::Vec2 p) {
    ui_->QueuePointerDown(p);
    ui_->QueuePointerUp(p);
    Frames(1);
  }

  // ---- what went to the device SDK
  static std::vector<nlohmann::json> SdkCalls(const std::string& method) {
    std::vector<nlohmann::json> out;
    for (const auto& c : engine::DeviceSdk::Calls())
      if (c.value("method", "") == method) out.push_back(c);
    return out;
  }
  // The properties of every analytics event of that name, in the order sent.
  static std::vector<nlohmann::json> TrackEvents(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& c : SdkCalls("logThinkingDataEvent")) {
      const auto& args = c["args"];
      if (args.size() >= 2 && args[0] == name) out.push_back(nlohmann::json::parse(args[1].get<std::string>()));
    }
    return out;
  }
  // Every value reported for the user property `key`, in order.
  static std::vector<nlohmann::json> UserProps(const std::string& key) {
    std::vector<nlohmann::json> out;
    for (const auto& c : SdkCalls("setThinkingDataUserProperty")) {
      auto props = nlohmann::json::parse(c["args"][0].get<std::string>());
      if (props.contains(key)) out.push_back(props[key]);
    }
    return out;
  }
  static nlohmann::json GameIndex(const std::string& game, int index) { return {{"game", game}, {"index", index}}; }

  // ---- sound
  // The sound effects sounding now, by clip name ("Win", "Btn", ...).
  static std::vector<std::string> PlayingEffects() {
    std::vector<std::string> out;
    for (auto& r : Core::ZefGL::AudioMgr().playing())
      if (auto* src = r.get(); src && src->source().clip() && src->source().isPlaying())
        out.push_back(std::filesystem::path(src->source().clip()->name()).stem().string());
    return out;
  }
  static bool EffectPlaying(const std::string& name) {
    for (const auto& n : PlayingEffects())
      if (n == name) return true;
    return false;
  }

  // ---- lobby events on the clock
  struct Stamp {
    std::string event;
    double time;
    std::string payload;  // the stage id or the mask's state, as text
  };
  // From now on every lobby event and every mask change is noted with the game time it came at
  // (after the lobby's own handlers of that event ran).
  void RecordLobbyEvents() {
    using Core::EHall;
    const std::pair<EHall, const char*> events[] = {
        {EHall::OnGameWin, "OnGameWin"},           {EHall::OnOSAScrollStart, "OnOSAScrollStart"},
        {EHall::OnScrollDone, "OnScrollDone"},     {EHall::OnForeShowCardMoveDone, "OnForeShowCardMoveDone"},
        {EHall::UpdateStageGameCard, "UpdateStageGameCard"}, {EHall::OnKeyFlyStart, "OnKeyFlyStart"},
        {EHall::OnHallPanelOpen, "OnHallPanelOpen"}};
    for (const auto& [e, name] : events) {
      std::string n = name;
      Core::ZefGL::UI().RegHandler(e, Core::Handler::Keyed(this, n, [this, n](const Core::Payload& p) {
        std::string arg;
        if (p.Is<std::tuple<int>>()) arg = std::to_string(p.Get<0, int>());
        stamps.push_back({n, world_->time().time, arg});
      }));
    }
    Core::ZefGL::UI().RegHandler(Core::EGlobal::SetActive_RayMaskPanel,
                                 Core::Handler::Keyed(this, "mask", [this](const Core::Payload& p) {
                                   stamps.push_back({"mask", world_->time().time, p.Get<0, bool>() ? "on" : "off"});
                                 }));
  }
  std::vector<Stamp> stamps;
  std::optional<Stamp> FirstStamp(const std::string& event) const {
    for (const auto& s : stamps)
      if (s.event == event) return s;
    return std::nullopt;
  }
  double Now() const { return world_->time().time; }
  // Since the recording began the mask went up and came down exactly once, at the end.
  void ExpectMaskReleasedOnce() const {
    std::vector<std::string> changes;
    for (const auto& s : stamps)
      if (s.event == "mask") changes.push_back(s.payload);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), "on");
    EXPECT_EQ(changes.back(), "off");
    EXPECT_EQ(std::count(changes.begin(), changes.end(), std::string("off")), 1);
  }

  // ---- a level from the lobby
  // Taps the game card and runs the scene switch through the level's first frame.
  // Scrolls the list (at once) so that the stage's card is bound, its top at the viewport's top.
  void ShowStage(int stageID) {
    const auto& items = Adapter().Data->List();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[i]->StageID == stageID) List().ScrollTo(i, 0, 0);
    Frames(1);
  }
  void EnterLevel(int stageID, const std::string& scene) {
    if (!GameCardOf(stageID, scene)) ShowStage(stageID);
    auto* card = GameCardOf(stageID, scene);
    ASSERT_NE(card, nullptr) << "no bound game card " << scene << " in stage " << stageID;
    Tap(card->btnBody->gameObject());
    Frames(2);
    ASSERT_EQ(world_->activeScene(), scene);
  }
  static void Stop(Core::GameResult result) {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(result));
  }
  // Wins the level and returns through the win panel, back in the lobby with its frames run.
  void WinAndReturn() {
    Stop(Core::GameResult::Win);
    Advance(2.5);  // the stop delay, the celebration and the button's slide
    Tap(Ui().winPanel->ReturnHall->gameObject());
    Frames(2);
  }

  // Stored progress with stages 1..k open, `won[i]` the games won in stage i + 1.
  static void SeedProgress(engine::SettingsStore& s, const std::vector<std::vector<std::string>>& won) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < won.size(); ++i)
      list.push_back({{"StageID", static_cast<int>(i + 1)}, {"isFinish", i + 1 < won.size()}, {"finishedGame", won[i]}});
    s.SetString("AllStageProgressData", list.dump());
  }

 private:
  std::string dataDir_;
  std::unique_ptr<engine::ScopedMemoryStore> store_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::SoundSystem> sound_;
  std::unique_ptr<engine::UISystem> ui_;
  std::unique_ptr<engine::gfx::Renderer> renderer_;
};

}  // namespace lobby_test
