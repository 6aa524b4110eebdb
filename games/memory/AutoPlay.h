// A player for tools and tests: wins a loaded memory level through taps only, by reading each card's
// picture while the cards are face up and tapping the cards of the target picture once they are down.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {
class GameObject;
}

namespace FanPaiGame::Scripts {

class Card;

struct PlayerHand {
  std::function<void(engine::GameObject*)> tap;  // a tap on the centre of the object
  std::function<void(double)> wait;              // runs the game for that many seconds
};

// What the player saw of one bout: the picture path of every card that showed one, by card name.
using Memory = std::map<std::string, std::string>;

// Waits (up to `seconds`) for every card to lie face up in the memorising phase and reads them.
bool Memorise(PlayerHand& hand, Memory& seen, double seconds = 5);
// Waits for the answering phase, then taps the cards remembered with the target picture.
bool AnswerTargets(PlayerHand& hand, const Memory& seen);
// Plays the guide's four tap-through views if it is showing, then wins every bout.
bool AutoPlay(PlayerHand& hand);

}  // namespace FanPaiGame::Scripts
