// The local data folder of Mindloft: where the stored settings, fetched tables and records live.
#pragma once
#include <string>

namespace engine {

// The folder, in order of precedence: SetOverride (the command line's --data-dir), the
// environment variable MINDLOFT_DATA_DIR, $XDG_DATA_HOME/Mindloft, ~/.local/share/Mindloft.
class DataFolder {
 public:
  // The absolute folder path with a trailing "/"; the folder is created when missing.
  // Throws std::runtime_error when it cannot be created.
  static std::string Path();
  // An empty path removes the override.
  static void SetOverride(const std::string& path);
};

}  // namespace engine
