/*
 * Draws the figure's trail from the events it raises while moving. One line renderer holds the
 * start and the turns taken, the other a two-point segment from the last turn to the figure.
 * OnInit has to run first, since it subscribes to the events and stores the start cell. After that
 * both handlers share allPoint: the corner handler edits it and the update handler reads its last
 * entry.
 */
#include "games/maze/MovePath.h"

#include <cmath>

#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "games/maze/GameMgr.h"

namespace Labyrinth::Scripts {

engine::Color MaterialColor(const std::string& path) {
  auto m = Core::ZefGL::ResMgr().Load<Core::Material>(path);
  // A missing colour becomes a null value, which is no array, so it ends up white just like a list
  // of the wrong length.
  const auto& c = m->data.contains("color") ? m->data["color"] : nlohmann::json();
  if (!c.is_array() || c.size() != 4) return engine::Color::White();
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

void MovePath::OnInit(MapGrid* start, const Model::LevelParamData& levelParamData) {
  if (auto* mgr = Mgr::GameMgr::Ins) {
    mgr->OnMoveCorner.Add(this, [this](engine::Vec3 p) { OnMoveCorner(p); });
    mgr->OnMoveUpdate.Add(this, [this](engine::Vec3 p) { OnMoveUpdate(p); });
  }
  startGrid = start;
  curLevelParam = levelParamData;
  const engine::Color color =
      MaterialColor("Material/Labyrinth_MovePath_Style" + std::to_string(levelParamData.SkinStyleID));
  for (auto* lr : {lrCorner.get(), lrRealTime.get()}) {
    if (!lr) continue;
    lr->startWidth = lr->endWidth = kWidth;
    lr->numCornerVertices = kCornerVertices;
    lr->numCapVertices = kCapVertices;
    lr->useWorldSpace = false;
    lr->SetColor(color);
    lr->SetPositionCount(0);
  }
}

void MovePath::OnDestroy() {
  if (auto* mgr = Mgr::GameMgr::Ins) {
    mgr->OnMoveCorner.Remove(this);
    mgr->OnMoveUpdate.Remove(this);
  }
}

engine::Vec3 MovePath::StartCentre() const {
  const engine::Vec3 off{0.5f, 0.5f, 0};
  return startGrid ? startGrid->pos + off : off;
}

// A turn reported at (2, 3) is stored as the cell's centre, (2.5, 3.5); reported again while it is
// still the last entry, it is taken off.
void MovePath::OnMoveCorner(engine::Vec3 q) {
  const engine::Vec3 p = q + engine::Vec3{0.5f, 0.5f, 0};
  // Back through the last turn: the trail shortens instead of doubling back.
  if (!allPoint.empty() && (allPoint.back() - p).Length() < 0.00001f) allPoint.pop_back();
  else allPoint.push_back(p);
  if (auto* lr = lrCorner.get()) {
    std::vector<engine::Vec3> pts{StartCentre()};
    pts.insert(pts.end(), allPoint.begin(), allPoint.end());
    lr->SetPositions(pts);
  }
}

void MovePath::OnMoveUpdate(engine::Vec3 f) {
  auto* lr = lrRealTime.get();
  if (!lr) return;
  const engine::Vec3 pts[] = {allPoint.empty() ? StartCentre() : allPoint.back(), f + engine::Vec3{0.5f, 0.5f, 0}};
  lr->SetPositions(pts);
}

}  // namespace Labyrinth::Scripts
