// The rules of the memory-card game as plain functions: the card container deals with them, the
// board scales with them, and the level checker under tools/ judges the shipped table with them.
#pragma once
#include <vector>

#include "games/memory/Model/LevelParamData.h"

namespace FanPaiGame::Scripts {
// The level record lives under the game's model namespace, spelled as the table's owner spells it.
namespace Model = FanPaiGame::Script::Model;
}  // namespace FanPaiGame::Scripts

namespace FanPaiGame::Scripts::CardRules {

// What a card shows in a bout: a picture index, or kBlank for no picture.
inline constexpr int kBlank = -1;

// One bout's deal over `cardCount` cards: `targetCount` cards show `target`, `distractorCount` show a
// picture drawn from `pool` (repeats allowed), the rest are blank; which card gets which role is a
// uniform shuffle of the positions. This is the same distribution as drawing random cards until one
// qualifies, but it always ends: counts beyond the cards are cut down, and pool pictures equal to the
// target are never dealt (a distractor that looks like the target would be a target). All random
// choices go through the game's one random source.
std::vector<int> Deal(int cardCount, int targetCount, int distractorCount, int target, const std::vector<int>& pool);

// The deal of bout `boutNum` (1-based) of a level; empty when the level has no such bout.
std::vector<int> DealBout(const Model::LevelParamData& level, int boutNum);

inline int BoutCount(const Model::LevelParamData& level) { return static_cast<int>(level.TargetImageIndex.size()); }

// The container's scale for a grid of this many columns: larger cards for narrow grids, smaller for wide.
float GridScale(int columnCount);

// The grid as the scene lays it out, in canvas units before the container's scale.
inline constexpr float kCellWidth = 176, kCellHeight = 220;
inline constexpr float kCellSpacing = 16;
// The board area the grid must fit in: below the bout title and the hint banner, above the bottom edge.
inline constexpr float kBoardWidth = 1000, kBoardHeight = 1180;

// Width and height the grid takes on screen at its scale.
struct GridExtent {
  float width = 0, height = 0;
};
GridExtent GridSize(int rowCount, int columnCount);
bool GridFits(int rowCount, int columnCount);

}  // namespace FanPaiGame::Scripts::CardRules
