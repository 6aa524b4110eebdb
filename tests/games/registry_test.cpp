// The one list of the games: the registry describes each game it lists, under the list's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/registry.h"

TEST(GameList, NamesEachGameByItsOwnSceneName) {
  // The list's names are what the asset generator draws the lobby cards for; each must be the name
  // its game describes itself by, in the same order.
  std::vector<std::string> described;
  for (const Core::GameDesc& g : Games::All()) described.push_back(g.sceneName);
  EXPECT_FALSE(described.empty());
  EXPECT_EQ(Games::ListedScenes(), described);
}

#define MINDLOFT_GAME(scene, ns) \
  namespace ns {                 \
  Core::GameDesc DescribeTable(); \
  }
#include "games/game_list.inc"
#undef MINDLOFT_GAME

TEST(GameList, EachGamesTablePartIsThatOfItsWholeDescription) {
  // The table tools see a game through its table part only; it must tell them what the game does.
  std::vector<Core::GameDesc> tables;
#define MINDLOFT_GAME(scene, ns) tables.push_back(ns::DescribeTable());
#include "games/game_list.inc"
#undef MINDLOFT_GAME
  const std::vector<Core::GameDesc> games = Games::All();
  ASSERT_EQ(tables.size(), games.size());
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(games[i].sceneName);
    const Core::GameDesc& t = tables[i];
    EXPECT_EQ(t.sceneName, games[i].sceneName);
    EXPECT_EQ(t.cnName, games[i].cnName);
    EXPECT_EQ(t.tableName, games[i].tableName);
    EXPECT_EQ(t.tableShape, games[i].tableShape);
    ASSERT_TRUE(t.checkTable);
    EXPECT_EQ(static_cast<bool>(t.proveTable), static_cast<bool>(games[i].proveTable));
    EXPECT_FALSE(t.registerScene);  // no scene, so the tools link none
    // The same check: an empty table draws the same complaints from both.
    EXPECT_EQ(t.checkTable(nlohmann::json::object()), games[i].checkTable(nlohmann::json::object()));
  }
}
