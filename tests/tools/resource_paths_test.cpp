// Every resource path the shipped tables and the scenes can ask for resolves to a generated asset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "core/AppConst.h"
#include "tools/lib/asset_manifest.h"

namespace {
std::string AssetRoot() {
  if (const char* env = std::getenv("MINDLOFT_ASSET_DIR")) return env;
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / "assets").string();
}

nlohmann::json Table(const std::string& name) {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/" + name + ".json");
  return nlohmann::json::parse(in);
}

// The level records of a table (under "main" where the table has it), by value: callers loop over it.
nlohmann::json Rows(const nlohmann::json& t) { return t.contains("main") ? t["main"] : t; }

// The paths each table's rows name, built with the patterns the games load them by.
std::set<std::string> PathsAskedFor() {
  std::set<std::string> p;
  auto shiGuan = Rows(Table("ShiGuanGameConfig"));
  for (auto& [k, r] : shiGuan.items())
    for (int i = 0; i < r.value("ShiGuanCount", 0); ++i)
      for (int c : r.value("ShiGuan" + std::to_string(i), std::vector<int>{}))
        p.insert("Sprite/ShiGuanGame/ShiGuan_Style" + std::to_string(r["SkinStyleID"].get<int>()) + "_Ball" + std::to_string(c));
  auto emoji = Rows(Table("EmojiGameConfig"));
  for (auto& [k, r] : emoji.items()) {
    std::string s = std::to_string(r["SkinStyleID"].get<int>());
    p.insert("Sprite/Emoji/Emoji_Style" + s + "_" + std::to_string(r["DisturbanceImage"].get<int>()));
    for (int id : r["TargetImage"].get<std::vector<int>>()) p.insert("Sprite/Emoji/Emoji_Style" + s + "_" + std::to_string(id));
  }
  auto fanPai = Rows(Table("FanPaiGameConfig"));
  for (auto& [k, r] : fanPai.items()) {
    std::string s = std::to_string(r["SkinStyleID"].get<int>());
    p.insert("Sprite/FanPai/FanPai_Style" + s + "_BG");
    p.insert("Sprite/FanPai/FanPai_Style" + s + "_Front");
    for (const char* f : {"TargetImageIndex", "DisturbanceImageIndex"})
      for (int i : r.value(f, std::vector<int>{})) p.insert("Sprite/FanPai/FanPai_Style" + s + "_Icon" + std::to_string(i));
  }
  auto maze = Rows(Table("LabyrinthGameConfig"));
  for (auto& [k, r] : maze.items()) {
    std::string s = std::to_string(r["SkinStyleID"].get<int>());
    for (const char* piece : {"Wall", "CornerWall", "ShortWall", "TWall", "CrossWall", "End", "Role", "Floor", "BG"})
      p.insert("Sprite/Labyrinth/Labyrinth_Style" + s + "_" + piece);
    p.insert("Material/Labyrinth_MovePath_Style" + s);
  }
  p.insert("Material/Labyrinth_HintPath");
  auto puzzle = Rows(Table("PuzzleGameConfig"));
  for (auto& [k, r] : puzzle.items())
    for (int i = 0; i < 7; ++i) {
      p.insert("Sprite/Puzzle/Puzzle_Style" + std::to_string(r["SkinStyleID"].get<int>()) + "_" + std::to_string(i));
      p.insert("Sprite/Puzzle/qiqiaoban_" + std::to_string(i));
    }
  // The lobby's game cards of every game, and the sounds the framework and games play.
  for (auto& [scene, name] : Core::AppConst::GameCNName()) {
    p.insert("Sprite/Hall/Hall_Busy_" + scene);
    p.insert("Sprite/Hall/Hall_Idle_" + scene);
  }
  for (const char* clip : {"BGM", "Btn", "Win", "Failed", "Ball", "Click", "Right", "Error"}) p.insert(std::string("Audio/") + clip);
  auto content = Table("StageContentConfig");
  for (auto& [k, v] : content.items())
    for (auto& g : v["AllTrain"]) EXPECT_TRUE(Core::AppConst::GameCNName().contains(g.get<std::string>()));
  return p;
}

}  // namespace

TEST(ResourcePaths, EveryPathTheTablesAskForExists) {
  std::string root = AssetRoot();
  auto paths = PathsAskedFor();
  EXPECT_GT(paths.size(), 100u);
  for (auto& p : paths) EXPECT_TRUE(Tools::ResourceExists(root, p)) << p;
}

// The pictures the scene builders name are loaded through ResMgr, which fails on a missing path:
// the lobby and ball-sort scenario tests build those scenes and so check them.
