// What the lobby installs into the framework at start-up: its player models and the check of its
// stage content table.
#pragma once

namespace Hall::Scripts {
void Install();
}
