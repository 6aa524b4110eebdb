/*
 * Answers the hint prop with a line from the figure's cell and wipes it once the figure reaches
 * the line's end. OnInit registers with the manager's move listeners and the Sys bus, and
 * OnDestroy undoes both, as their callbacks point into this component. hintPathEndPoint links the
 * handlers: OnUseProp sets it and OnMoveOneGridEnd compares against it.
 */
#include "games/maze/HintPath.h"

#include "core/Events.h"
#include "core/ZefGL.h"
#include "games/maze/GameMgr.h"
#include "games/maze/MazeRules.h"
#include "games/maze/MovePath.h"
#include "games/maze/Role.h"
#include "games/maze/ShortestPathRSA.h"

namespace Labyrinth::Scripts {

void HintPath::OnInit() {
  if (auto* lr = lineRenderer.get()) {
    lr->numCornerVertices = 1;
    lr->startWidth = lr->endWidth = kWidth;
    lr->useWorldSpace = false;
    lr->SetColor(MaterialColor("Material/Labyrinth_HintPath"));
    lr->SetPositionCount(0);
  }
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnMoveOneGridEnd.Add(this, [this](engine::Vec3 p) { OnMoveOneGridEnd(p); });
  if (subs_.empty()) subs_.On(Core::Bus::Sys, Core::EGameLife::OnUseProp, this, &HintPath::OnUseProp);
}

void HintPath::OnDestroy() {
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnMoveOneGridEnd.Remove(this);
  subs_.Clear();
}

void HintPath::OnUseProp(const Core::Payload& payload) {
  const auto& reply = payload.Get<0, Core::UsePropReply>();
  Role* r = role.get();
  // Refused while the figure slides or has no cell, since the route must start from a settled
  // position.
  if (!r || r->CurState == State::Moving || !r->CurMapGrid) {
    if (reply) reply(false);
    return;
  }
  // Searched before answering: a prop that shows no way is not spent.
  std::vector<MapGrid*> route = FindRoute(r->CurMapGrid);
  if (route.empty()) {
    if (reply) reply(false);
    return;
  }
  if (reply) reply(true);
  auto* mgr = Mgr::GameMgr::Ins;
  const engine::Vec3 off = mgr ? mgr->offsetVec : engine::Vec3{0.5f, 0.5f, 0};
  std::vector<engine::Vec3> points = MazeRules::HintPoints(route, off);
  hintPathEndPoint = points.back();
  if (auto* lr = lineRenderer.get()) lr->SetPositions(points);
}

void HintPath::OnMoveOneGridEnd(engine::Vec3 pos) {
  auto* lr = lineRenderer.get();
  if (!lr || lr->positionCount() == 0) return;
  // The end point includes the half-cell offset and pos does not, so it is added first: arriving
  // at (3, 2, 0) matches (3.5, 2.5, 0). The tolerance absorbs rounding.
  if ((pos + engine::Vec3{0.5f, 0.5f, 0} - hintPathEndPoint).Length() < 0.00001f) lr->SetPositionCount(0);
}

}  // namespace Labyrinth::Scripts
