// The game's settings file: the remote table folder and the SDK identifiers, read once per process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Core {

// Read from "settings.json" in the local data folder (or a file the app names). A missing file or
// member keeps the value below; the identifiers' values here are only the fallback of a build that
// ships no settings file. The attribution secret is never written to the log.
struct Settings {
  // Base URL of the remote tables, name + ".json.txt" appended; empty: no download is tried.
  std::string configUrl;
  // Analytics app id: 32 lowercase hex digits.
  std::string analyticsAppId = "7d3f0c5a9e21b84f6a0d2c1e93b57f48";
  // Attribution app token: 12 lowercase letters and digits.
  std::string adjustAppToken = "m4n7lq2d9xke";
  // Attribution app secret: its id and four parts, decimal numbers of 9 or 10 digits.
  int64_t adjustSecretId = 412907365;
  int64_t adjustSecret1 = 1398457261;
  int64_t adjustSecret2 = 784512093;
  int64_t adjustSecret3 = 1620938475;
  int64_t adjustSecret4 = 2047365198;
  // Attribution event token of the next-day return: 6 lowercase letters and digits.
  std::string adjustNextDayToken = "r7k2pa";

  static constexpr const char* kFileName = "settings.json";

  // The settings of this process: loaded on the first call from the data folder's settings file
  // (or the file given to LoadFrom), with the command line's URL laid over configUrl.
  static Settings& Current();
  // Loads `path` now and makes it current; a missing file gives the defaults.
  static void LoadFrom(const std::string& path);
  // The command line's --config-url; it wins over the file's value. Empty: no override.
  static void SetConfigUrlOverride(const std::string& url);
  // Back to "not loaded, no override" (tests, between whole runs).
  static void Reset();

  // The settings a JSON object gives over the defaults. A member of the wrong kind keeps the
  // default and adds a line to `problems` naming the member (never its value).
  static Settings FromJson(const nlohmann::json& j, std::vector<std::string>& problems);
};

}  // namespace Core
