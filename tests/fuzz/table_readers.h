// How the game reads each configuration table once it has passed its check: a table that passes must
// read without an error, so the fuzz targets read it the same way and stop on any exception.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ConfigCheck.h"
#include "core/GameMainConfigData.h"
#include "games/ball_sort/Model/LevelParamData.h"
#include "games/tables.h"
#include "games/find_emoji/Model/LevelParamData.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/maze/Model/LevelParamData.h"
#include "games/memory/Model/LevelParamData.h"
#include "lobby/Install.h"
#include "lobby/Model/StageContentParamData.h"

namespace fuzzing {

// The catalogue as the table tools see it: every game's table part and the lobby's content check.
// The targets link no game's scenes.
inline void InstallTables() {
  static const bool installed = [] {
    Games::RegisterTables();
    Hall::Scripts::Install();
    return true;
  }();
  (void)installed;
}

// A table without a line here is only checked. A new game's table: one line, its record type.
inline const std::map<std::string, std::function<void(const nlohmann::json&)>>& TableReaders() {
  using Core::ToRecordMap;
  static const std::map<std::string, std::function<void(const nlohmann::json&)>> readers = {
      {"GameMainConfig", [](const nlohmann::json& t) { ToRecordMap<Core::GameMainConfigData>(t); }},
      {"StageContentConfig",
       [](const nlohmann::json& t) { ToRecordMap<Hall::Scripts::Model::StageContentParamData>(t); }},
      {"ShiGuanGameConfig",
       [](const nlohmann::json& t) { ToRecordMap<ShiGuanGame::Scripts::Model::LevelParamData>(t.at("main")); }},
      {"EmojiGameConfig", [](const nlohmann::json& t) { ToRecordMap<Emoji::Scripts::Model::LevelParamData>(t); }},
      {"FanPaiGameConfig",
       [](const nlohmann::json& t) { ToRecordMap<FanPaiGame::Script::Model::LevelParamData>(t.at("main")); }},
      {"LabyrinthGameConfig",
       [](const nlohmann::json& t) { ToRecordMap<Labyrinth::Scripts::Model::LevelParamData>(t); }},
      {"PuzzleGameConfig",
       [](const nlohmann::json& t) { ToRecordMap<PuzzleGame::Scripts::Model::LevelParamData>(t.at("main")); }},
  };
  return readers;
}

// Reads a table that passed its check as the game would; any error is a fault of the check.
inline void ReadCheckedTable(const std::string& name, const nlohmann::json& table) {
  const auto it = TableReaders().find(name);
  if (it == TableReaders().end()) return;
  try {
    it->second(table);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "table %s passed its check but does not read: %s\n", name.c_str(), e.what());
    std::abort();
  }
}

}  // namespace fuzzing
