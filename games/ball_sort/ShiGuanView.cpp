#include "games/ball_sort/ShiGuanView.h"

#include <algorithm>

#include "core/Events.h"
#include "core/GuideStep.h"
#include "core/Ports.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "games/ball_sort/Ball.h"
#include "games/ball_sort/GameMgr.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/TubeRules.h"
#include "games/ball_sort/UIMgr.h"

namespace ShiGuanGame::Scripts {

void ShiGuanView::Init() {
  if (auto* g = topContent.get()) topRowY_ = g->transform().localPosition().y;
  if (auto* g = topShelf.get()) topShelfY_ = g->transform().localPosition().y;
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &ShiGuanView::OnGameStart);
}

void ShiGuanView::OnDestroy() {
  subs_.Clear();
}

const std::vector<int>* ShiGuanView::GetBallColorList(int shiGuanIndex) const {
  if (shiGuanIndex < 0 || shiGuanIndex >= Model::kMaxShiGuanCount) {
    engine::Log::Error("配置表参数错误");
    return nullptr;
  }
  return curLevelParamData.ShiGuanList(shiGuanIndex);
}

void ShiGuanView::OnGameStart(const Core::Payload& obj) {
  curLevelParamData = obj.Get<0, Model::LevelParamData>();
  hasLevel = true;
  int count = std::min<int>(curLevelParamData.ShiGuanCount, Model::kMaxShiGuanCount);
  for (int i = 0; i < count; ++i) {
    const std::vector<int>* colors = GetBallColorList(i);
    CreateShiGuan(&curLevelParamData, colors ? *colors : std::vector<int>{});
  }
  LayoutRows();
  ShowPropAvailability();
  auto* mgr = GameMgr::Ins;
  if (mgr && mgr->IsGuide()) SetUpGuide();
}

void ShiGuanView::ShowPropAvailability() const { Core::Lobby::SetPropAvailable(CanAddShiGuan(), kPropFullTip); }

void ShiGuanView::LayoutRows() {
  // A board of one row sits in the middle of the screen; a second row moves it back up.
  const float drop = allShiGuan.size() <= 5 ? 330.f : 0.f;
  auto place = [](engine::GameObject* g, float y) {
    if (!g) return;
    engine::Vec3 p = g->transform().localPosition();
    g->transform().SetLocalPosition({p.x, y, p.z});
  };
  place(topContent.get(), topRowY_ - drop);
  place(topShelf.get(), topShelfY_ - drop);
  if (auto* s = bottomShelf.get()) s->SetActive(allShiGuan.size() > 5);
  if (auto* s = topShelf.get()) s->SetActive(!allShiGuan.empty());
}

int ShiGuanView::IndexOf(const ShiGuan* tube) const {
  for (size_t i = 0; i < allShiGuan.size(); ++i)
    if (tube && allShiGuan[i].get() == tube) return static_cast<int>(i);
  return TubeRules::kNoTube;
}

TubeRules::TapOutcome ShiGuanView::DecideLift(const ShiGuan* tube) { return TubeRules::Lift(play_, IndexOf(tube)); }

TubeRules::TapOutcome ShiGuanView::DecideDrop(const ShiGuan* tube) { return TubeRules::Drop(play_, IndexOf(tube)); }

bool ShiGuanView::IsClosed(const ShiGuan* tube) const {
  const int i = IndexOf(tube);
  return i != TubeRules::kNoTube && static_cast<size_t>(i) < play_.board.closed.size() && play_.board.closed[i];
}

void ShiGuanView::StuckMonitor() {
  if (curVagromBall || play_.held != TubeRules::kNoTube || isLifting || victoryRaised_) return;
  for (auto& t : allShiGuan)
    if (t && t->isBallImporting) return;
  if (!TubeRules::IsStuck(Board())) return;
  Core::Lobby::ShowTip(CanAddShiGuan() ? kStuckTipWithProp : kStuckTip);
}

namespace {
bool GuideShown() {
  auto* ui = UIMgr::Ins;
  return ui && ui->guidePanel && ui->guidePanel->gameObject()->activeSelf();
}
void DrawBallOnTop(Ball* ball, bool top) {
  for (auto* g : ball->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) g->SetDrawOnTop(top);
}
}  // namespace

bool ShiGuanView::DropInFlight() const {
  if (curVagromBall && !vagromAtRest) return true;
  for (auto& t : allShiGuan)
    if (t && t->isBallImporting) return true;
  return false;
}

void ShiGuanView::AfterDropsLand(std::function<void()> fn) {
  if (!fn) return;
  if (DropInFlight()) afterLanding_.push_back(std::move(fn));
  else fn();
}

void ShiGuanView::Update() {
  FollowLiftedBall(false);
  if (!afterLanding_.empty() && !DropInFlight()) {
    auto due = std::move(afterLanding_);
    afterLanding_.clear();
    for (auto& fn : due) fn();
  }
  KeepBallInHandOverGuide();
}

void ShiGuanView::KeepBallInHandOverGuide() {
  // Under the guide's cover only the step's tube is lit; the ball the player moves (rising, held,
  // hopping or falling) belongs to no lit tube for a while and must stay lit all the same.
  std::vector<engine::Ref<Ball>> inHand;
  if (GuideShown()) {
    if (curVagromBall) inHand.push_back(curVagromBall);
    for (auto& t : allShiGuan) {
      ShiGuan* tube = t.get();
      if (!tube) continue;
      if (tube->isBallImporting && !tube->balls.empty()) inHand.push_back(tube->balls.back());
      for (Ball* b : tube->gameObject()->GetComponentsInChildren<Ball>()) {
        bool resting = std::any_of(tube->balls.begin(), tube->balls.end(), [b](auto& r) { return r.get() == b; });
        if (!resting && b != curVagromBall.get()) inHand.push_back(b);
      }
    }
  }
  auto held = [&inHand](Ball* b) {
    return std::any_of(inHand.begin(), inHand.end(), [b](auto& r) { return r.get() == b; });
  };
  // A ball come to rest looks like its tube again.
  for (auto& r : raisedBalls_)
    if (Ball* b = r.get(); b && !held(b)) {
      ShiGuan* tube = b->fromShiGuan.get();
      auto* img = tube ? tube->gameObject()->GetComponent<engine::Graphic>() : nullptr;
      DrawBallOnTop(b, img && img->drawOnTop());
    }
  for (auto& r : inHand)
    if (Ball* b = r.get()) DrawBallOnTop(b, true);
  raisedBalls_ = std::move(inHand);
}

void ShiGuanView::FollowLiftedBall(bool layoutNow) {
  Ball* ball = curVagromBall.get();
  ShiGuan* from = ball ? ball->fromShiGuan.get() : nullptr;
  if (!vagromAtRest || !from || !from->gate) return;
  if (layoutNow && engine::UISystem::HasCurrent()) engine::UISystem::Current().LayoutNow();
  ball->gameObject()->transform().SetPosition(from->gate->transform().position());
}

ShiGuan* ShiGuanView::CreateShiGuan(const Model::LevelParamData* curLevelParam, const std::vector<int>& allBallColor) {
  engine::GameObject* row = allShiGuan.size() < 5 ? topContent.get() : bottomContent.get();
  ShiGuan* tube = tubeTemplate(row);
  tube->Init(curLevelParam, allBallColor, ballTemplate, this);
  allShiGuan.emplace_back(tube);
  // The board value takes the balls the tube could seat.
  play_.board.tubes.push_back(tube->Colors());
  play_.board.closed.push_back(false);
  LayoutRows();
  return tube;
}

void ShiGuanView::VictoryMonitor() {
  // The rules' own victory test, the one the solver plays to.
  if (!TubeRules::IsWon(play_.board)) return;
  // The value is won as soon as the last move is decided; the level ends when the picture has caught
  // up, once every tube the rules capped shows its cap.
  for (size_t i = 0; i < allShiGuan.size() && i < play_.board.closed.size(); ++i) {
    ShiGuan* tube = allShiGuan[i].get();
    if (play_.board.closed[i] && !(tube && tube->IsColorUniform())) return;
  }
  // Two caps landing within the same 0.3 s must not end the level twice.
  if (victoryRaised_) return;
  victoryRaised_ = true;
  Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(Core::GameResult::Win));
}

void ShiGuanView::SetUpGuide() {
  if (allShiGuan.size() < 3 || !TubeRules::FitsGuide(play_.board)) {
    engine::Log::Error(allShiGuan.size() < 3 ? "引导需要至少三根试管" : "引导的两步在本关无法进行");
    // Without its guide the level is played as any other: the bar must not stay locked.
    Core::Lobby::SetBarInteractable(true);
    return;
  }
  engine::Ref<ShiGuanView> self(this);
  auto attach = [self](ShiGuan* tube, std::vector<int> steps) {
    auto* step = tube->gameObject()->AddComponent<Core::GuideStep>();
    step->eventAccepter = tube->btnBody;
    step->CurStepCount = std::move(steps);
    // A drop's step ends when its ball has landed, not at the tap.
    step->deferNextStep = [self](std::function<void()> startNext) {
      if (auto* view = self.get()) view->AfterDropsLand(std::move(startNext));
    };
    return step;
  };
  auto* s0 = attach(allShiGuan[0].get(), {0, 2});
  auto* s2 = attach(allShiGuan[2].get(), {1, 3});
  s0->OnInit();
  s2->OnInit();
  if (auto* ui = UIMgr::Ins)
    if (auto* guide = ui->guidePanel.get()) {
      // Each step points at the mouth of its tube (where the cap would rest): lifts at tube 0, drops
      // at tube 2.
      engine::UISystem::Current().LayoutNow();
      for (size_t i = 0; i < guide->allGuideView.size(); ++i) {
        ShiGuan* tube = allShiGuan[i % 2 == 0 ? 0 : 2].get();
        engine::GameObject* mouth = tube->objCap ? tube->objCap.get() : tube->gameObject();
        guide->PointStepAt(static_cast<int>(i), tube->gameObject(), mouth->transform().position());
      }
      guide->OnOpen();
    }
  Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(0));
}

}  // namespace ShiGuanGame::Scripts
