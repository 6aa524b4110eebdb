// The maze maps in their Tiled form, the generator and the checker of shipped maps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/log.h"
#include "games/maze/LevelMap.h"
#include "tools/lib/maze_maps.h"

namespace {

using namespace Labyrinth::Scripts;

// Follows maze maps through their JSON form: generated maps are written, parsed and read back,
// spoiled copies must be refused with a MapError, and the checker must accept generated mazes and
// reject one of a bad shape. Most tests start from Tools::GenerateMaze with fixed arguments, so
// they need no map files. The last test instead compares two stored fixtures, one as written and
// one saved again by Tiled. The fixture class holds a log capture for the length of each test.
class MazeMapFile : public ::testing::Test {
 protected:
  engine::LogCapture log;
};


// Returns the written JSON and not the LevelMap, so that a test can alter single fields before
// handing it to a reader.
nlohmann::json Generated(int w, int h, uint64_t seed) {
  return nlohmann::json::parse(WriteLevelMap(Tools::GenerateMaze({w, h, 3, seed})));
}

TEST_F(MazeMapFile, WrittenMapsReadBackCellForCell) {
  auto original = Tools::GenerateMaze({9, 11, 4, 5});
  // Turns are quarter turns from 0 to 3, so 3 wraps to 0. The cell changes whatever the generator
  // put there, and a reader that took turns from names alone would fail below.
  original.layer.Turn(0, 0) = (original.layer.Turn(0, 0) + 1) % 4;  // an editor turn on top of the name's
  LevelMap back = ReadLevelMap(nlohmann::json::parse(WriteLevelMap(original)), "Level9");
  EXPECT_EQ(back.layer.names, original.layer.names);
  EXPECT_EQ(back.layer.turns, original.layer.turns);
  // The corner is the last cell, counted from 0: 9 columns and 11 rows give (8, 10).
  EXPECT_EQ(back.mapPos_RightUp, (engine::Vec3Int{8, 10, 0}));
  EXPECT_EQ(back.NeedStepCount, original.NeedStepCount);
  // ASSERT, because the next line dereferences the object.
  ASSERT_NE(back.Object("role"), nullptr);
  EXPECT_EQ(back.Object("role")->position, original.Object("role")->position);
  EXPECT_EQ(back.Object("不要操作/MapBG")->sortingOrder, -10);
}

TEST_F(MazeMapFile, ReadingRefusesWhatTheGameCannotUseNamingTheLevel) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    std::string expect;
  };
  // Each entry breaks one thing. In Tiled's tile numbers the top bit is a horizontal flip; set
  // alone over tile 4 it asks for a mirror image, which no quarter turn can give. Erasing one cell
  // of a 7 by 9 layer leaves 62 values, which cannot fill the rectangle.
  const Case cases[] = {
      {"unnamed gid", [](nlohmann::json& j) { j["layers"][0]["data"][0] = 99; }, "tile 99"},
      {"mirror", [](nlohmann::json& j) { j["layers"][0]["data"][0] = 0x80000000u | 4u; }, "mirrored"},
      {"short layer", [](nlohmann::json& j) { j["layers"][0]["data"].erase(0); }, "not rectangular"},
      {"external tileset", [](nlohmann::json& j) { j["tilesets"][0]["source"] = "maze.tsj"; }, "embed it"},
      {"no role", [](nlohmann::json& j) { j["layers"][1]["objects"].erase(5); }, "\"role\""},
      {"base64", [](nlohmann::json& j) { j["layers"][0]["encoding"] = "base64"; }, "CSV"},
  };
  for (const auto& c : cases) {
    // A fresh map for each case, so that one spoiled field cannot cause the error expected of the
    // next.
    nlohmann::json j = Generated(7, 9, 3);
    c.spoil(j);
    try {
      // Reaching the line after this call means nothing was thrown. An exception other than
      // MapError is not caught here and fails the test through the framework.
      ReadLevelMap(j, "Level4");
      ADD_FAILURE() << c.what << " was read";
    } catch (const MapError& e) {
      EXPECT_NE(std::string(e.what()).find("Level4: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(MazeMapFile, PlayableLoadRefusesAnOpenBorderAndAMissingEnd) {
  nlohmann::json j = Generated(7, 9, 3);
  j["layers"][0]["data"][1] = 0;  // the top row's second cell: no tile
  EXPECT_THROW(LoadPlayableMap(j, "Level1"), MapError);
  // A second unspoiled map: the open border in j is refused by itself and would hide the missing
  // end.
  nlohmann::json k = Generated(7, 9, 3);
  for (auto& v : k["layers"][0]["data"])
    if (v == 2) v = 0;  // the end tile (gid 2) becomes a road
  try {
    LoadPlayableMap(k, "Level1");
    ADD_FAILURE() << "a map without an end was loaded";
  } catch (const MapError& e) {
    EXPECT_NE(std::string(e.what()).find("no end tile"), std::string::npos) << e.what();
  }
}

TEST_F(MazeMapFile, GeneratedMazesAreValidAndWinnableAtEverySize) {
  for (auto [w, h] : {std::pair{5, 5}, {7, 9}, {11, 15}, {17, 25}}) {
    for (uint64_t seed : {1u, 2u}) {
      auto rep = Tools::CheckMazeMap(Tools::GenerateMaze({w, h, 10, seed}));
      EXPECT_TRUE(rep.ok()) << w << "x" << h << ": " << (rep.errors.empty() ? "" : rep.errors[0]);
      EXPECT_GT(rep.swipes, 0);
    }
  }
  // The sizes above are odd in both directions; an even width must be refused before any maze is
  // returned.
  EXPECT_THROW(Tools::GenerateMaze({8, 9, 1, 1}), std::invalid_argument);
}

TEST_F(MazeMapFile, CheckerCatchesAMapTooTallForTheScreen) {
  // The 17 by 25 maze above passes with the same 25 rows, so the refusal must depend on the height
  // relative to the narrow width of 5.
  auto map = Tools::GenerateMaze({5, 25, 1, 1});
  auto rep = Tools::CheckMazeMap(map);
  bool tall = false;
  // Looks through the whole list, since the checker may report other errors before this one.
  for (const auto& e : rep.errors) tall |= e.find("too tall") != std::string::npos;
  EXPECT_TRUE(tall);
}

}  // namespace

namespace {

nlohmann::json Fixture(const std::string& name) {
  // The path comes from the source tree, not the working directory. If the file cannot be opened,
  // the parser meets an empty input and throws, which fails the test.
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/tests/tools/fixtures/" + name);
  return nlohmann::json::parse(in);
}

// A map as the generator writes it (one wall turned by the editor's rotation flags on top of its
// name), and the same map opened and saved again by the Tiled editor 1.8: both read alike.
TEST_F(MazeMapFile, AMapSavedByTheEditorReadsLikeTheOneWeWrote) {
  LevelMap ours = ReadLevelMap(Fixture("maze_as_written.json"), "ours");
  LevelMap saved = ReadLevelMap(Fixture("maze_saved_by_tiled.json"), "saved");
  EXPECT_EQ(saved.layer.names, ours.layer.names);
  EXPECT_EQ(saved.layer.turns, ours.layer.turns);
  // "Labyrinth_Wall_Ver" turned a quarter clockwise in the editor lies horizontal again.
  EXPECT_EQ(saved.layer.Name(1, 6), "Labyrinth_Wall_Ver");
  // Turn counts the name's own turn and the editor's together, so here the two cancel to 0 while
  // the name stays as it was.
  EXPECT_EQ(saved.layer.Turn(1, 6), 0);
  EXPECT_EQ(saved.mapPos_RightUp, ours.mapPos_RightUp);
  EXPECT_EQ(saved.NeedStepCount, ours.NeedStepCount);
  // The loop indexes both lists by the length of ours, so unequal sizes must stop the test here.
  // Comparing by index also fixes the order of the objects.
  ASSERT_EQ(saved.objects.size(), ours.objects.size());
  for (size_t i = 0; i < ours.objects.size(); ++i) {
    EXPECT_EQ(saved.objects[i].name, ours.objects[i].name);
    EXPECT_EQ(saved.objects[i].position, ours.objects[i].position);
    EXPECT_EQ(saved.objects[i].sortingOrder, ours.objects[i].sortingOrder);
  }
  EXPECT_TRUE(Tools::CheckMazeMap(saved).ok());
}

}  // namespace
