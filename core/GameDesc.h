// What the framework knows of one mini-game, and the catalogue of every game the build holds.
// Each game folder describes itself once (games/<game>/Game.cpp); games/registry.cpp lists them and
// fills the catalogue at start-up, so nothing below names a game by hand.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConfigCheck.h"

namespace engine {
class World;
}

namespace Core {

class PlayHand;

struct GameDesc {
  std::string sceneName;   // the game's identity everywhere: "ShiGuan"
  std::string cnName;      // the name the cards and the bar show: "试管玩法"
  std::string tableName;   // its level table: "ShiGuanGameConfig"
  TableShape tableShape = TableShape::RecordDictionaryUnderMain;
  // One readable line per problem of a whole level table; empty when it is sound.
  std::function<std::vector<std::string>(const nlohmann::json&)> checkTable;
  // Proves a level table that passed its check playable (every level can be won, the guide's level
  // fits the guide): run on copies from outside before they replace the shipped one, which the
  // level tools prove at build time. Empty: the check says all.
  std::function<std::vector<std::string>(const nlohmann::json&)> proveTable;
  // Adds the game's scene to the world; empty while the game has no scene yet.
  std::function<void(engine::World&)> registerScene;
  // With a level of this game loaded and its entry done, wins it through input only; false when it
  // cannot. Empty when the game has no player of its own.
  std::function<bool(PlayHand&)> autoPlay;

  bool Playable() const { return static_cast<bool>(registerScene); }

  // The table part of a description, all that the table tools need.
  static GameDesc ForTable(std::string sceneName, std::string cnName, std::string tableName, TableShape shape,
                           TableCheck check);
  // This description with the game's scene and its player added.
  GameDesc WithPlay(std::function<void(engine::World&)> scene, std::function<bool(PlayHand&)> player) &&;
};

class GameCatalog {
 public:
  // Adds a game, or replaces the one of the same scene name, keeping the order of first adding.
  static void Add(GameDesc desc);
  static const std::vector<GameDesc>& All();
  static const GameDesc* Find(std::string_view sceneName);
  static const GameDesc* FindByTable(std::string_view tableName);

 private:
  static std::vector<GameDesc>& Games();
};

}  // namespace Core
