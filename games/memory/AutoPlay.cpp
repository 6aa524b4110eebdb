/*
 * Plays a memory level bout by bout, using only taps and waits on the given hand. Each bout has
 * two phases in fixed order: Memorise waits for the cards to lie face up and records their
 * pictures by card name, then AnswerTargets waits for them to lie face down and taps those whose
 * recorded picture equals the target's. The waits for a phase have a time limit, so a level that
 * does not reach it ends the run with false.
 */
#include "games/memory/AutoPlay.h"

#include <functional>

#include "engine/game_object.h"
#include "engine/log.h"
#include "games/memory/BattlePanel.h"
#include "games/memory/Card.h"
#include "games/memory/CardsMgr.h"
#include "games/memory/GameMgr.h"
#include "games/memory/GuidePanel.h"
#include "games/memory/HintView.h"
#include "games/memory/Game.h"
#include "games/memory/UIMgr.h"

namespace FanPaiGame::Scripts {

namespace {
constexpr double kFrame = 1.0 / 60;

CardsMgr* Board() {
  auto* ui = Mgr::UIMgr::Ins;
  auto* battle = ui ? ui->battlePanel.get() : nullptr;
  return battle ? battle->cardsMgr.get() : nullptr;
}
HintView* Hint() {
  auto* ui = Mgr::UIMgr::Ins;
  auto* battle = ui ? ui->battlePanel.get() : nullptr;
  return battle ? battle->hintView.get() : nullptr;
}
// An empty board counts as not ready; otherwise the loop would find no mismatch and report success
// before there are cards to read.
bool AllCards(Card::CardState state) {
  auto* board = Board();
  if (!board || board->allCard.empty()) return false;
  for (auto& c : board->allCard)
    if (!c || c->CurCardState != state) return false;
  return true;
}
// Tests before each wait, so a condition already met costs no time; 3 seconds allow about 180
// tests, and one more follows the last wait.
bool WaitFor(Core::PlayHand& hand, double seconds, const std::function<bool()>& ready) {
  for (double t = 0; t <= seconds; t += kFrame) {
    if (ready()) return true;
    hand.Wait(kFrame);
  }
  return ready();
}
std::string PicturePath(const engine::Image* img) { return img && img->sprite() ? img->sprite()->path : std::string(); }
}  // namespace

bool Memorise(Core::PlayHand& hand, Memory& seen, double seconds) {
  seen.clear();
  auto* hint = Hint();
  bool ok = WaitFor(hand, seconds, [&] {
    return hint && hint->memoryHint && hint->memoryHint->activeSelf() && AllCards(Card::CardState::Front);
  });
  if (!ok) return false;
  for (auto& c : Board()->allCard) {
    auto* icon = c->imgIcon.get();
    // A blank card shows no picture (its image is clear).
    if (icon && icon->gameObject()->activeInHierarchy() && icon->color().a > 0.5f)
      seen[c->gameObject()->name()] = PicturePath(icon);
  }
  return true;
}

bool AnswerTargets(Core::PlayHand& hand, const Memory& seen) {
  auto* hint = Hint();
  auto* mgr = Mgr::GameMgr::Ins;
  // The cards stay up for the memorising time first, so the limit is that time plus one second: 30
  // gives 31, which is also the limit without a manager.
  const double memorising = mgr ? mgr->curLevelParam.MemoryDuration + 1.0 : 31.0;
  bool ok = WaitFor(hand, memorising, [&] {
    return hint && hint->targetHint && hint->targetHint->activeSelf() && AllCards(Card::CardState::Back);
  });
  if (!ok) return false;
  const std::string target = PicturePath(hint->imgTargetHint.get());
  // Without this, a remembered card whose image had no sprite would match a target without a
  // picture.
  if (target.empty()) return false;
  for (auto& c : Board()->allCard) {
    auto it = seen.find(c->gameObject()->name());
    if (it == seen.end() || it->second != target) continue;
    hand.Tap(c->btnBody->gameObject());
    hand.Wait(0.35);
  }
  return true;
}

bool AutoPlay(Core::PlayHand& hand) {
  hand.Wait(0.1);
  auto* ui = Mgr::UIMgr::Ins;
  if (!ui || !Board()) return false;
  // The guide: four views tapped through; the fourth tap starts the first bout.
  if (auto* guide = ui->guidePanel.get(); guide && guide->gameObject()->activeSelf())
    for (int i = 0; i < 4; ++i) {
      hand.Tap(guide->gameObject());
      hand.Wait(0.2);
    }
  auto* mgr = Mgr::GameMgr::Ins;
  if (!mgr) return false;
  const int bouts = mgr->BoutCount();
  for (int bout = 1; bout <= bouts; ++bout) {
    Memory seen;
    if (!Memorise(hand, seen, bout == 1 ? 3 : 4) || !AnswerTargets(hand, seen)) {
      engine::Log::Error("autoplay: memory bout " + std::to_string(bout) + " could not be played");
      return false;
    }
    hand.Wait(0.9);  // the last find, then the bout's end behind the mask
    // Called once for each bout played, not for each tap.
    if (hand.onMove) hand.onMove();
  }
  return true;
}

}  // namespace FanPaiGame::Scripts
