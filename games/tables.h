// The table part of every listed game (GameDesc::DescribeTable): what the table tools need of the
// catalogue, without any game's scene, so a change to a game's play relinks none of them.
#pragma once

namespace Games {

// Puts the table part of every listed game into Core::GameCatalog, unless the game is there already
// (the whole game's description holds its table part too).
void RegisterTables();

}  // namespace Games
