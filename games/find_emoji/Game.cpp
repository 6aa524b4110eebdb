/*
 * Describes the game to the framework and plays a level by itself through taps. Describe extends
 * the table description with the scene and AutoPlay. AutoPlay clears the guide, reads the target
 * row's pictures, then finds and taps a matching card for each, comparing picture paths and not
 * emoji ids.
 */
#include "games/find_emoji/Game.h"

#include <algorithm>

#include "core/PlayHand.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "games/find_emoji/BattlePanel.h"
#include "games/find_emoji/EmojiCard.h"
#include "games/find_emoji/EmojiMgr.h"
#include "games/find_emoji/EmojiScene.h"
#include "games/find_emoji/Model/LevelParamData.h"
#include "games/find_emoji/UIMgr.h"

namespace Emoji::Scripts {

Core::GameDesc DescribeTable() {
  return Core::GameDesc::ForTable("Emoji", "找出不同", Model::kTableName,
                                   Core::TableShape::RecordDictionary, &Model::CheckTable);
}

Core::GameDesc Describe() { return DescribeTable().WithPlay(&RegisterEmojiScene, &AutoPlay); }

namespace {
// Null as soon as one link from UIMgr to the board is missing.
EmojiMgr* Board() {
  auto* ui = Mgr::UIMgr::Ins;
  auto* panel = ui ? ui->battlePanel.get() : nullptr;
  return panel ? panel->emojiMgr.get() : nullptr;
}

// The picture paths the target row shows, as a player reads them off the screen.
std::vector<std::string> TargetPictures(const EmojiMgr& board) {
  std::vector<std::string> out;
  for (auto& slot : board.targetSlots) {
    const engine::GameObject* g = slot.get();
    const auto* icon = g && g->childCount() > 0 ? g->GetChild(0)->GetComponent<engine::Image>() : nullptr;
    if (icon && icon->sprite()) out.push_back(icon->sprite()->path);
  }
  return out;
}
}  // namespace

bool AutoPlay(Core::PlayHand& hand) {
  hand.Wait(0.1);
  EmojiMgr* board = Board();
  if (!board) return false;
  // The guide of level 1: two taps on its tap area, then the highlighted card.
  if (auto* overlay = board->GuidePanelObj.get(); overlay && overlay->activeSelf()) {
    // Two taps take the guide from step 1 to 3. The tap area is then off, so a guide that is
    // further along ends the loop early.
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* click = overlay->Find("Click");
      if (!click || !click->activeInHierarchy()) break;
      hand.Tap(click);
      hand.Wait(0.3);
    }
  }
  const std::vector<std::string> targets = TargetPictures(*board);
  if (targets.empty()) return false;
  // The board is looked up again for each target, since the taps and waits in between let the
  // scene change.
  for (const std::string& target : targets) {
    board = Board();
    if (!board) return false;
    engine::GameObject* found = nullptr;
    for (auto& c : board->allEmojiCard) {
      EmojiCard* card = c.get();
      // Found cards no longer answer taps and are passed over. In guide step 3 only the first
      // target's card answers; the others come back once it is tapped, so the targets must be
      // taken in slot order.
      if (!card || !card->btnBody || !card->btnBody->IsInteractable()) continue;
      auto pic = card->Icon();
      if (pic && pic->path == target) {
        found = card->gameObject();
        break;
      }
    }
    if (!found) {
      engine::Log::Error("autoplay: no card shows " + target);
      return false;
    }
    // The wait lets the tap take effect before onMove is told and the next search reads the
    // buttons.
    hand.Tap(found);
    hand.Wait(0.4);
    if (hand.onMove) hand.onMove();
  }
  return true;
}

}  // namespace Emoji::Scripts
