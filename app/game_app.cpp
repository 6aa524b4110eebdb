#include "app/game_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/frame_pacing.h"
#include "app/scenes.h"
#include "app/window_place.h"
#include "core/AppConst.h"
#include "core/CommonConfigMgr.h"
#include "core/GameDesc.h"
#include "core/Settings.h"
#include "core/Events.h"
#include "core/SceneMgr.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/asset_files.h"
#include "engine/audio/mixer_library.h"
#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/main_wake.h"
#include "engine/random.h"
#include "engine/sdk_bridge.h"
#include "engine/web.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/QuitPanel.h"
#include "lobby/Model/HallModel.h"

namespace app {
namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

GameApp::GameApp(const Options& options) : options_(options) {
  // A window opens a sound device: SDL_mixer loads on a helper thread meanwhile.
  if (!options_.headless) engine::audio::MixerLibrary().Prefetch();
  if (!options_.dataDir.empty()) engine::DataFolder::SetOverride(options_.dataDir);
  // The terminal shows what a player must see; everything goes to the data folder's log.
  engine::Log::SetEchoLevel(options_.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  logFile_ = std::make_unique<LogFile>(engine::DataFolder::Path() + "mindloft.log");
  engine::Log::Info("资源目录: " + engine::AssetFiles::DefaultRoot());
  if (options_.seed) engine::Random::Seed(*options_.seed);
  store_ = std::make_unique<engine::SettingsStore>(engine::DataFolder::Path() + "prefs.db");
  engine::SettingsStore::SetCurrent(store_.get());
  engine::DeviceSdk::SetAbsent(options_.noSdk);
  engine::DeviceSdk::SetRecordFile(engine::DataFolder::Path() + "sdk_calls.jsonl");

  world_ = std::make_unique<engine::World>();
  sound_ = std::make_unique<engine::SoundSystem>(*world_, options_.headless);
  ui_ = std::make_unique<engine::UISystem>(*world_);
  world2d_ = std::make_unique<engine::WorldRenderer>(*world_);
  physics_ = std::make_unique<engine::Physics2D>(*world_);
  if (options_.headless) {
    renderer_ = engine::gfx::Renderer::CreateHeadless(1080, 1920);
  } else {
    // --window wins; else the place the window had last time; else a size that fits the screen.
    int w = options_.windowWidth, h = options_.windowHeight;
    std::optional<int> x, y;
    if (w <= 0 || h <= 0) {
      w = h = 0;
      if (auto place = LoadWindowPlace(WindowPlaceFile())) {
        x = place->x;
        y = place->y;
        w = place->w;
        h = place->h;
      }
    }
    renderer_ = engine::gfx::Renderer::CreateWindowed(Core::AppConst::APP_NAME, w, h, options_.fullscreen, x, y);
    if (renderer_) renderer_->SetWindowIcon(engine::AssetFiles::DefaultRoot() + "/Sprite/App/Mindloft_Icon_64.png");
    if (!renderer_) {
      engine::Log::Warning("no display: running headless");
      options_.headless = true;
      renderer_ = engine::gfx::Renderer::CreateHeadless(1080, 1920);
    }
  }
  // Headless frames draw nothing unless asked (a screenshot): a fixed-clock run then costs only the logic.
  world2d_->SetRenderer(renderer_.get());
  world2d_->drawScreenCameras = !options_.headless;
  if (!options_.headless) {
    ui_->SetRenderer(renderer_.get());
    // An unchanged frame is neither drawn nor presented: an idle lobby costs almost nothing.
    ui_->SetSkipUnchangedFrames(true);
    // Other threads' results for the main thread end the window's sleep.
    engine::MainWake::SetHandler(&WakeFrameLoop);
  }
  // What arrives from other threads and the device is handed over once per frame.
  world_->AddPhaseHook(engine::World::Phase::Services, [] {
    engine::Web::PumpCompleted();
    engine::DeviceSdk::Pump();
    Core::Util::PumpMainThread();
  });
  if (!options_.headless)
    presentHook_ = world_->AddPhaseHook(engine::World::Phase::Render, [this] {
      if (ui_->frameDrawn()) renderer_->Present();
    });
  if (!options_.configUrl.empty()) Core::Settings::SetConfigUrlOverride(options_.configUrl);
  RegisterScenes(*world_);
  Core::CommonConfigMgr::StartEarlyDownloads();
}

GameApp::~GameApp() {
  if (!options_.headless) engine::MainWake::SetHandler(nullptr);
  Core::CommonConfigMgr::EndEarlyDownloads();
  world_->Clear();
  Core::ZefGL::Reset();
  physics_.reset();
  world2d_.reset();
  ui_.reset();
  sound_.reset();
  world_.reset();
  renderer_.reset();
  engine::SettingsStore::SetCurrent(nullptr);
}

void GameApp::Boot() {
  const std::string& scene = options_.scene;
  const bool inLobby = scene.empty() || scene == "Hall";
  if (!inLobby && !world_->HasScene(scene)) throw std::runtime_error("unknown scene: " + scene);
  // Started inside a scene, the lobby guide waits for a start in the lobby: it would cover the scene.
  Hall::Scripts::Mgr::HallMgr::holdBackGuide = !inLobby;
  world_->LoadSceneNow("Hall");
  if (inLobby) return;
  world_->Step(1.f / 60);
  // Entered as a game card enters it: the lobby panel closes, so the scene shows alone; the lobby's
  // services stay for the bar, the result panels and the way back.
  if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) ui->CloseAllPanel();
  if (!Core::SceneMgr::Ins) return;
  if (!Core::GameCatalog::Find(scene)) {
    Core::SceneMgr::Ins->LoadSceneAsync(scene, [] {});
    return;
  }
  // A game plays its first level, in the first open stage that holds it: a win there counts as the
  // card's would. With no such stage open, stage 1 stands in and the win is not recorded.
  int stage = 1;
  if (auto* hall = Hall::Scripts::Model::HallModel::Ins) {
    const auto& content = hall->GetAllStageContent();
    for (const auto& open : hall->GetAllStageProgress()) {
      auto it = content.find(open.StageID);
      if (it != content.end() && std::find(it->second.AllTrain.begin(), it->second.AllTrain.end(), scene) !=
                                     it->second.AllTrain.end()) {
        stage = open.StageID;
        break;
      }
    }
  }
  Core::SceneMgr::Ins->LoadSceneAsync(scene, [scene, stage] {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Core::Payload::Of(scene, 1, stage));
  });
}

std::string GameApp::WindowPlaceFile() { return engine::DataFolder::Path() + "window.json"; }

void GameApp::SaveWindowPlace() {
  if (options_.headless || !renderer_ || renderer_->fullscreen()) return;
  WindowPlace place;
  if (renderer_->WindowPlacement(place.x, place.y, place.w, place.h)) app::SaveWindowPlace(WindowPlaceFile(), place);
}

void GameApp::PumpWindowEvents(bool& quit) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
          renderer_->ToggleFullscreen();
        } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
          if (auto* ui = Hall::Scripts::Mgr::UIMgr::Ins) ui->OnBackKey();
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        float dy = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        ui_->QueueScroll(renderer_->WindowToReference(static_cast<float>(mx), static_cast<float>(my)), {0, dy});
        break;
      }
      case SDL_WINDOWEVENT:
        // A game in the background keeps quiet; its clock and progress go on.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && engine::SoundSystem::HasDevice())
          engine::SoundSystem::Device().SetSuspended(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && engine::SoundSystem::HasDevice())
          engine::SoundSystem::Device().SetSuspended(false);
        // Shown again, uncovered or resized: what was presented may be gone.
        ui_->Invalidate();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          ui_->QueuePointerDown(renderer_->WindowToReference(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          ui_->QueuePointerUp(renderer_->WindowToReference(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) ui_->QueuePointerMove(renderer_->WindowToReference(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int w = 0, h = 0;
        SDL_GetWindowSize(renderer_->window(), &w, &h);
        engine::Vec2 p = renderer_->WindowToReference(e.tfinger.x * w, e.tfinger.y * h);
        if (e.type == SDL_FINGERDOWN) ui_->QueuePointerDown(p);
        else if (e.type == SDL_FINGERUP) ui_->QueuePointerUp(p);
        else ui_->QueuePointerMove(p);
        break;
      }
      default: break;
    }
  }
}

int GameApp::Run() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  auto last = FrameClock::now();
  double idle = 0;  // how long the last wait could sleep beyond a frame
  bool quit = false;
  while (!quit && !g_stop) {
    if (!options_.headless) PumpWindowEvents(quit);
    if (auto* ask = Hall::Scripts::QuitPanel::Ins; ask && ask->quitRequested()) quit = true;
    auto now = FrameClock::now();
    world_->Step(StepLength(last, now, idle));
    last = now;
    idle = 0;
    if (options_.headless) {
      std::this_thread::sleep_until(now + kFrameTime);
    } else if (!ui_->frameDrawn() || !renderer_->pacedByPresent()) {
      // Nothing was presented, or presenting does not wait for vsync (a software window): sleep until
      // the next frame, or while nothing moves until the next thing is due; an event ends the sleep.
      const FramePlan plan = PlanNextStep(*world_, now);
      idle = plan.idle;
      WaitForEventUntil(plan.at, g_stop, plan.idle > 0);
    }
  }
  SaveWindowPlace();
  return 0;
}

}  // namespace app
