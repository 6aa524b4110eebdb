// For a tool that links one game only: every listed game known to the catalogue by its scene name,
// so that checks reading the whole stage content (which names every game) hold.
#pragma once

namespace Tools {

// Adds a name-only description for each game of the game list that the catalogue does not hold yet.
void DescribeListedGamesByName();

}  // namespace Tools
