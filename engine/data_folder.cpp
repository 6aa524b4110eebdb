// Finds and creates the local data folder.
#include "engine/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// Guards g_override, which SetOverride may write while another thread is in Path().
std::mutex g_mutex;
std::string g_override;

// Unset and empty variables look the same to callers, so an empty one falls through to the next
// choice.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // The user database stands in when HOME is unset or empty.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  throw std::runtime_error("DataFolder: no home folder (HOME is not set)");
}

std::string Chosen() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  if (std::string dir = Env("MINDLOFT_DATA_DIR"); !dir.empty()) return dir;
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/Mindloft";
  return HomeDir() + "/.local/share/Mindloft";
}

}  // namespace

std::string DataFolder::Path() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Absolute, so that a later change of the working folder does not move the data.
  const std::string chosen = Chosen();
  fs::path dir = fs::absolute(chosen, ec);
  if (ec) throw std::runtime_error("DataFolder: bad folder \"" + chosen + "\": " + ec.message());
  dir = dir.lexically_normal();
  fs::create_directories(dir, ec);
  // The folder itself is tested, not the result of create_directories, which is false when the
  // folder already exists.
  if (ec || !fs::is_directory(dir))
    throw std::runtime_error("DataFolder: cannot create \"" + dir.string() + "\"" + (ec ? ": " + ec.message() : ""));
  std::string out = dir.string();
  // Callers can append a file name directly. With /srv as the working folder, "data/../x" becomes
  // "/srv/x" and is returned as "/srv/x/".
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

// Takes effect at the next Path() call; strings returned earlier keep the old folder.
void DataFolder::SetOverride(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = path;
}

}  // namespace engine
