// The window's place and size between runs, in the data folder (not the settings store, whose keys
// are the game's own).
#pragma once
#include <optional>
#include <string>

namespace app {

struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
};

// Nothing when the file is missing or holds no sensible window (sizes 200..16384, positions within
// ±32768): the window then fits the screen.
std::optional<WindowPlace> LoadWindowPlace(const std::string& path);
void SaveWindowPlace(const std::string& path, const WindowPlace& place);

}  // namespace app
