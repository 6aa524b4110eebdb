// Starting the whole game inside a mini-game: the game shows alone, and its win leads to a working lobby.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/driver.h"
#include "app/game_app.h"
#include "core/GameDesc.h"
#include "core/PlayHand.h"
#include "engine/game_object.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "lobby/Card/GameCard.h"

namespace {
bool Visible(const nlohmann::json& tree, const std::string& name) {
  for (const auto& o : tree)
    if (o["name"] == name && o["visible"] == true) return true;
  return false;
}
}  // namespace

TEST(StartScene, BallSortAloneOnAFreshFolderThenItsWinOpensAWorkingLobby) {
  std::string dir = (std::filesystem::temp_directory_path() / "mindloft-scene-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    app::Options o;
    o.headless = true;
    o.dataDir = dir;
    o.scene = "ShiGuan";
    app::GameApp game(o);
    app::Driver driver(game.world(), game.ui(), game.renderer());
    game.Boot();
    driver.RunText("wait 1.5\n");
    auto tree = driver.Dump();
    // The board and its bar, not the lobby's list nor its first-launch guide.
    EXPECT_TRUE(Visible(tree, "btnReturn"));
    EXPECT_FALSE(Visible(tree, "HallPanel"));
    EXPECT_FALSE(Visible(tree, "StageCard"));
    for (const auto& o : tree)
      if (o["name"] == "GuidePanel" && o["visible"] == true) {
        EXPECT_EQ(o["path"].get<std::string>().rfind("Main", 0), std::string::npos) << "the lobby guide shows: " << o["path"];
      }
    // Level 1 won through taps, as the game's own autoplayer plays it (its guide included).
    const Core::GameDesc* desc = Core::GameCatalog::Find("ShiGuan");
    ASSERT_TRUE(desc && desc->autoPlay);
    Core::PlayHand hand(game.world(), game.ui());
    EXPECT_TRUE(desc->autoPlay(hand));
    // The win panel's button shows once its opening has played.
    for (int i = 0; i < 100 && !Visible(driver.Dump(), "ReturnHall"); ++i) driver.RunText("wait 0.1\n");
    ASSERT_TRUE(Visible(driver.Dump(), "ReturnHall")) << "level 1 was not won";
    driver.RunText("tap_name ReturnHall\nwait 1.5\n");
    tree = driver.Dump();
    EXPECT_TRUE(Visible(tree, "HallPanel"));
    EXPECT_TRUE(Visible(tree, "StageCard"));
    EXPECT_FALSE(Visible(tree, "btnReturn"));
    // The win counts for stage 1, and the lobby guide is still due at the next start in the lobby.
    auto& store = engine::SettingsStore::Current();
    EXPECT_NE(store.GetString("AllStageProgressData").find("\"ShiGuan\""), std::string::npos)
        << store.GetString("AllStageProgressData");
    EXPECT_NE(store.GetInt("NoobGuide_Hall", 1), 0);
    // The lobby answers: its ball-sort card enters the level again.
    Hall::Scripts::GameCard* card = nullptr;
    for (auto& root : game.world().roots())
      for (auto* c : root->GetComponentsInChildren<Hall::Scripts::GameCard>())
        if (c->stageID == 1 && c->sceneName == "ShiGuan") card = c;
    ASSERT_NE(card, nullptr);
    auto b = engine::UISystem::ScreenBounds(*card->gameObject());
    driver.RunText("tap " + std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2) + "\nwait 1.5\n");
    EXPECT_TRUE(Visible(driver.Dump(), "btnReturn"));
  }
  std::filesystem::remove_all(dir);
}
