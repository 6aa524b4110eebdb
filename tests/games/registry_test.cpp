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
