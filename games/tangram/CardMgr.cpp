/*
 * Snaps a released card to its neighbours: it gathers the positions of the card's own markers and
 * of all the others, lets NearestPair choose a pair, and shifts the card by the returned offset.
 * The markers come from the lists that the cards filled in their OnInit.
 */
#include "games/tangram/CardMgr.h"

#include <algorithm>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/log.h"
#include "games/tangram/Card.h"
#include "games/tangram/GameMgr.h"
#include "games/tangram/Snap.h"

namespace TangramDemo::Scripts {

std::vector<engine::Ref<engine::GameObject>> CardMgr::allMonitorPoint() const {
  std::vector<engine::Ref<engine::GameObject>> out;
  for (const auto& c : allCard)
    if (auto* card = c.get()) out.insert(out.end(), card->allMonitorPoint.begin(), card->allMonitorPoint.end());
  return out;
}

void CardMgr::OnInit() {
  auto* mgr = GameMgr::Ins;
  // A non-zero subscription_ means the callback is registered; a second one would run the
  // correction twice for each release.
  if (!mgr || subscription_) return;
  engine::Ref<CardMgr> self(this);
  subscription_ = mgr->OnCardDragEnd.Add([self](Card* card) {
    if (auto* m = self.get()) m->OnCardDragEnd(card);
  });
}

void CardMgr::OnDestroy() {
  if (subscription_ && GameMgr::Ins) GameMgr::Ins->OnCardDragEnd.Remove(subscription_);
  subscription_ = 0;
}

void CardMgr::OnCardDragEnd(Card* card) {
  if (!card) return;
  std::vector<engine::Vec3> own, others;
  for (const auto& p : card->allMonitorPoint)
    if (auto* go = p.get()) own.push_back(go->transform().position());
  for (const auto& p : allMonitorPoint()) {
    auto* go = p.get();
    if (!go) continue;
    // The full list includes the released card's own markers. Left in, each would pair with itself
    // at distance 0 and the card would stay where it was dropped.
    const bool mine = std::any_of(card->allMonitorPoint.begin(), card->allMonitorPoint.end(),
                                  [go](const auto& q) { return q.get() == go; });
    if (!mine) others.push_back(go->transform().position());
  }
  const SnapResult r = NearestPair(own, others);
  char line[160];
  std::snprintf(line, sizeof line, "最近距离：%g,偏移：(%.2f, %.2f, %.2f)", r.best, r.offset.x, r.offset.y,
                r.offset.z);
  engine::Log::Info(line);
  auto& t = card->transform();
  t.SetPosition(t.position() + r.offset);
  engine::Log::Info("纠正完成");
}

}  // namespace TangramDemo::Scripts
