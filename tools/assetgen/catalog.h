// The list of generation jobs: each art family adds the jobs that draw its pictures and sounds.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "output.h"

namespace assetgen {

struct Job {
  std::string name;
  std::function<void(Output&)> run;
};
using Jobs = std::vector<Job>;

// Skin styles drawn for each game; documented in docs/art.md for the table builders.
constexpr int kBallStyles[] = {1, 2};
constexpr int kBallColours = 12;
constexpr int kMazeStyles[] = {1, 2};
constexpr int kEmojiStyles[] = {1, 2};
constexpr int kEmojiIds = 24;
constexpr int kCardStyles[] = {1, 2};
constexpr int kCardIcons = 16;
constexpr int kPuzzleStyles[] = {0, 1, 2, 3, 4};
constexpr int kTangramPieces = 7;
// The games' scene names, from the game list itself: each game's lobby card is drawn under its name.
constexpr const char* kGames[] = {
#define MINDLOFT_GAME(scene, ns) scene,
#include "games/game_list.inc"
#undef MINDLOFT_GAME
};

// The desktop icon's sizes ("Sprite/App/Mindloft_Icon_<size>"), installed into the icon theme.
constexpr int kAppIconSizes[] = {32, 48, 64, 128, 256};

void AddAppArt(Jobs& jobs);
void AddHallArt(Jobs& jobs);
void AddUiArt(Jobs& jobs);
void AddBallSortArt(Jobs& jobs);
void AddMazeArt(Jobs& jobs);
void AddEmojiArt(Jobs& jobs);
void AddCardArt(Jobs& jobs);
void AddPuzzleArt(Jobs& jobs);
void AddSounds(Jobs& jobs);

// Renders every PNG listed in <root>/manifest.txt into one labelled sheet.
int WriteContactSheet(const std::string& root, const std::string& out, const std::string& only,
                      int columns);

}  // namespace assetgen
