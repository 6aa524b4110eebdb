#include "games/ball_sort/ShiGuan.h"

#include <cmath>
#include <utility>

#include "core/AudioMgr.h"
#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "games/ball_sort/Ball.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/RaycastMaskPanel.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/TubeRules.h"
#include "games/ball_sort/UIMgr.h"

namespace ShiGuanGame::Scripts {
namespace {
void SetGlobalMask(bool on) {
  Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(on));
}
void SetLocalMask(bool open) {
  if (auto* ui = UIMgr::Ins)
    if (auto* mask = ui->raycastMaskPanel.get()) open ? mask->OnOpen() : mask->OnClose();
}
// While the guide runs every tap moves it a step on, so a tap the board cannot take (a tube still
// receiving its ball) must not reach the guide: the board's own blocker stays up during the fall.
bool GuideRunning() {
  auto* ui = UIMgr::Ins;
  return ui && ui->guidePanel && ui->guidePanel->gameObject()->activeSelf();
}
}  // namespace

int ShiGuan::TopBallTypeId() const { return TubeRules::TopBallTypeId(Colors()); }

bool ShiGuan::IsColorUniform() const {
  auto* cap = objCap.get();
  return cap && cap->activeSelf();
}

void ShiGuan::SetIsColorUniform(bool on) {
  if (auto* cap = objCap.get()) cap->SetActive(on);
}

engine::GameObject* ShiGuan::EmptySeat() const {
  size_t i = balls.size();
  return i < allSeat.size() ? allSeat[i].get() : nullptr;
}

std::vector<int> ShiGuan::Colors() const {
  std::vector<int> c;
  for (auto& b : balls)
    if (auto* ball = b.get()) c.push_back(ball->BallTypeId());
  return c;
}

void ShiGuan::Init(const Model::LevelParamData* curLevelParam, const std::vector<int>& ballColors,
                   BallFactory ballTemplate, ShiGuanView* view) {
  for (size_t i = 0; i < ballColors.size() && i < allSeat.size(); ++i) {
    Ball* ball = ballTemplate(gameObject());
    ball->gameObject()->transform().SetLocalPosition(allSeat[i]->transform().localPosition());
    ball->fromShiGuan = this;
    ball->Init(curLevelParam, ballColors[i]);
    balls.emplace_back(ball);
  }
  SetIsColorUniform(false);
  Core::ViewExtension::BindEvent(btnBody.get(), [this] { OnClickBtnBody(); }, false);
  shiGuanView = view;
}

void ShiGuan::ShowGateGlow(bool on) {
  if (auto* g = gateGlow.get()) g->SetActive(on);
}

void ShiGuan::OnClickBtnBody() {
  auto* view = shiGuanView.get();
  if (!view || isBallImporting) return;
  // One ball in the air at a time: a tap during a rise, or while the held ball hops, shakes or
  // returns (the guide forwards taps past the masks), is no move, or it would lift a second ball
  // and lose the first, or drop one ball twice.
  if (view->isLifting || (view->curVagromBall && !view->vagromAtRest)) return;
  if (!view->curVagromBall) PopupBall();
  else ImportBall(view->curVagromBall.get());
}

void ShiGuan::PopupBall() {
  auto* view = shiGuanView.get();
  // The rules decide at the tap (an empty or capped tube gives nothing, and no sound plays); the
  // rest is the ball's rise.
  if (!view || balls.empty() || view->DecideLift(this).result != TubeRules::TapResult::Lifted) return;
  Core::ZefGL::AudioMgr().PlayEffectAudio("Ball", 1, Core::EAudioSuffix::mp3);
  SetLocalMask(true);
  view->isLifting = true;
  ShowGateGlow(true);
  engine::Ref<Ball> ball = balls.back();
  balls.pop_back();
  engine::Ref<ShiGuan> self(this);
  engine::Ref<ShiGuanView> board(view);
  engine::DOLocalMove(ball->gameObject(), gate->transform().localPosition(), kLiftDuration)->OnComplete([self, ball, board] {
    SetLocalMask(false);
    if (auto* v = board.get()) v->isLifting = false;
    auto* b = ball.get();
    auto* tube = self.get();
    if (!b || !tube) return;
    engine::GameObject* row = tube->gameObject()->parent();
    b->gameObject()->SetParent(row && row->parent() ? row->parent() : row, true);
    b->gameObject()->SetAsLastSibling();
    if (auto* v = board.get()) {
      v->curVagromBall = b;
      v->vagromAtRest = true;
    }
  });
}

void ShiGuan::ImportBall(Ball* ball) {
  auto* view = shiGuanView.get();
  if (!ball || !view || view->curVagromBall.get() != ball) return;
  // Decided now, on the board as it is at this tap; the hop to the gate, then the fall or the shake
  // and return, only show it.
  const TubeRules::TapOutcome drop = view->DecideDrop(this);
  if (drop.result != TubeRules::TapResult::Dropped && drop.result != TubeRules::TapResult::Refused) return;
  const bool refused = drop.result == TubeRules::TapResult::Refused;
  Core::ZefGL::AudioMgr().PlayEffectAudio("Ball", 1, Core::EAudioSuffix::mp3);
  SetGlobalMask(true);
  view->vagromAtRest = false;
  engine::GameObject* go = ball->gameObject();
  engine::Ref<engine::GameObject> originParent(go->parent());
  engine::Vec3 originLocal = go->transform().localPosition();
  go->SetParent(gameObject(), true);
  engine::Vec3 gatePos = gate->transform().localPosition();
  engine::Vec3 d = go->transform().localPosition() - gatePos;
  float hop = std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f && std::fabs(d.z) < 1e-5f ? 0.f : PopupAndMoveDuration;
  engine::Ref<ShiGuan> self(this);
  engine::Ref<Ball> b(ball);
  engine::DOLocalMove(go, gatePos, hop)->OnComplete([self, b, originParent, originLocal, hop, refused] {
    ShiGuan* tube = self.get();
    Ball* ball = b.get();
    if (!tube || !ball) return;
    if (refused) {
      Core::Util::ErrorVibrator();
      Core::ZefGL::AudioMgr().PlayEffectAudio("Error", 1);
      engine::DOShakePosition(ball->gameObject(), ShakeDuration, {50, 0, 0}, 10, 90, false, true)
          ->OnComplete([b, originParent, originLocal, hop] {
            Ball* ball = b.get();
            if (!ball) return;
            ball->gameObject()->SetParent(originParent.get(), true);
            engine::DOLocalMove(ball->gameObject(), originLocal, hop)->OnComplete([b] {
              SetGlobalMask(false);
              Ball* ball = b.get();
              ShiGuan* from = ball ? ball->fromShiGuan.get() : nullptr;
              if (auto* v = from ? from->shiGuanView.get() : nullptr)
                if (v->curVagromBall.get() == ball) v->vagromAtRest = true;
            });
          });
      return;
    }
    engine::GameObject* seat = tube->EmptySeat();
    engine::Vec3 target = seat ? seat->transform().localPosition() : engine::Vec3{};
    engine::DOLocalMove(ball->gameObject(), target, ImportDuration)
        ->SetEase(engine::Ease::OutBounce)
        .OnStart([self, b] {
          ShiGuan* tube = self.get();
          Ball* ball = b.get();
          if (!tube || !ball) return;
          Core::Util::RightVibrator();
          if (auto* from = ball->fromShiGuan.get()) from->ShowGateGlow(false);
          ball->fromShiGuan = tube;
          tube->balls.emplace_back(ball);
          if (auto* v = tube->shiGuanView.get()) v->curVagromBall = nullptr;
          SetGlobalMask(false);
          tube->isBallImporting = true;
          tube->guidedFall_ = GuideRunning();
          if (tube->guidedFall_) SetLocalMask(true);
        })
        .OnComplete([self] {
          if (ShiGuan* tube = self.get()) {
            if (std::exchange(tube->guidedFall_, false)) SetLocalMask(false);
            tube->IsUniformMonitor();
            tube->isBallImporting = false;
            if (auto* v = tube->shiGuanView.get()) v->StuckMonitor();
          }
        });
  });
}

void ShiGuan::IsUniformMonitor() {
  // The rules capped the tube when the move was decided; the cap shows once the ball has landed.
  auto* view = shiGuanView.get();
  if (!view || !view->IsClosed(this) || IsColorUniform()) return;
  SetIsColorUniform(true);
  engine::GameObject* cap = objCap.get();
  engine::Vec3 p = cap->transform().position();
  cap->transform().SetAnchoredPosition({0, 1000});
  auto seq = engine::DOTween::Sequence();
  seq->Append(engine::DOMove(cap, p, kCapDropDuration));
  if (auto* img = cap->GetComponent<engine::Image>()) seq->Join(engine::DOFade(img, 1.f, kCapDropDuration));
  seq->SetEase(engine::Ease::InCirc);
  seq->SetTarget(this);
  engine::Ref<ShiGuanView> board = shiGuanView;
  seq->OnComplete([board] {
    if (auto* v = board.get()) v->VictoryMonitor();
  });
}

}  // namespace ShiGuanGame::Scripts
