#include "games/ball_sort/ShiGuanView.h"

#include "core/Events.h"
#include "core/GuideStep.h"
#include "core/Ports.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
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

void ShiGuanView::Update() { FollowLiftedBall(false); }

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
  auto attach = [](ShiGuan* tube, std::vector<int> steps) {
    auto* step = tube->gameObject()->AddComponent<Core::GuideStep>();
    step->eventAccepter = tube->btnBody;
    step->CurStepCount = std::move(steps);
    return step;
  };
  auto* s0 = attach(allShiGuan[0].get(), {0, 2});
  auto* s2 = attach(allShiGuan[2].get(), {1, 3});
  s0->OnInit();
  s2->OnInit();
  if (auto* ui = UIMgr::Ins)
    if (auto* guide = ui->guidePanel.get()) {
      // Each picture points at the tube of its step: lifts at tube 0, drops at tube 2.
      engine::UISystem::Current().LayoutNow();
      for (size_t i = 0; i < guide->allGuideView.size(); ++i)
        if (auto* pic = guide->allGuideView[i].get()) {
          engine::Vec3 at = allShiGuan[i % 2 == 0 ? 0 : 2]->gameObject()->transform().position();
          pic->transform().SetPosition({at.x, at.y + 380, 0});
          // The hint sits below the board, clear of the button bar at the top.
          if (auto* label = pic->Find("txtGuide")) label->transform().SetPosition({0, -560, 0});
        }
      guide->OnOpen();
    }
  Core::ZefGL::Sys().Notify(Core::EGuide::OnOneStepStart, Core::Payload::Of(0));
}

}  // namespace ShiGuanGame::Scripts
