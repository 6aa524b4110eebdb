// The browser build's front end: the page calls main once, and the browser drives every frame after.
#pragma once
#include "app/options.h"

namespace app {

// Builds the game, loads the lobby and hands the frame loop to the browser; returns at once. With a
// script, each browser frame runs its next step on the fixed clock, then play goes on in real time.
// The page learns of the first lobby frame and of the script's end through Module.onMindloft(event, text).
int RunInPage(const Options& options);

}  // namespace app
