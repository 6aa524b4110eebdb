/*
 * Expands the game list twice: first to declare each DescribeTable, then to add a table
 * description for each scene name the catalogue lacks.
 */
#include "games/tables.h"

#include "core/GameDesc.h"

#define MINDLOFT_GAME(scene, ns) \
  namespace ns {                 \
  Core::GameDesc DescribeTable(); \
  }
#include "games/game_list.inc"
#undef MINDLOFT_GAME

namespace Games {

void RegisterTables() {
#define MINDLOFT_GAME(scene, ns) \
  if (!Core::GameCatalog::Find(scene)) Core::GameCatalog::Add(ns::DescribeTable());
#include "games/game_list.inc"
#undef MINDLOFT_GAME
}

}  // namespace Games
