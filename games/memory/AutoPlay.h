// A player for tools and tests: wins a loaded memory level through taps only, by reading each card's
// picture while the cards are face up and tapping the cards of the target picture once they are down.
#pragma once
#include <map>
#include <string>

#include "core/PlayHand.h"

namespace FanPaiGame::Scripts {

// What the player saw of one bout: the picture path of every card that showed one, by card name.
using Memory = std::map<std::string, std::string>;

// Waits (up to `seconds`) for every card to lie face up in the memorising phase and reads them.
bool Memorise(Core::PlayHand& hand, Memory& seen, double seconds = 5);
// Waits for the answering phase, then taps the cards remembered with the target picture.
bool AnswerTargets(Core::PlayHand& hand, const Memory& seen);

}  // namespace FanPaiGame::Scripts
