// The command line of mindloft: what it may say and how it is read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  std::string dataDir;    // --data-dir: the local data folder ("" = the default one)
  std::string configUrl;  // --config-url: base URL of the remote configuration tables ("" = the setting)
  std::string scene;      // --scene: the first scene ("" = "Hall")
  int windowWidth = 0;    // --window WxH (0 = the default size)
  int windowHeight = 0;
  bool fullscreen = false;
  bool headless = false;         // render offscreen, no window
  std::optional<uint64_t> seed;  // --seed: seed of the random source
  bool noSdk = false;            // every device-SDK class absent
  bool verbose = false;          // --verbose: echo every log line, not only warnings and errors
  std::string script;            // --script: an automation script to run
};

struct ParseResult {
  Options options;
  std::string error;      // "" when the line was good; else names the offending flag
  bool showHelp = false;  // --help or -h was given: print UsageText() and stop
  bool showVersion = false;  // --version: print VersionText() and stop
  bool ok() const { return error.empty(); }
};

// Reads argv[1..argc-1]. Values follow their flag ("--seed 7") or are joined by "="
// ("--seed=7"). On an error the caller prints the error, then UsageText(), and stops.
ParseResult ParseOptions(int argc, const char* const argv[]);

std::string UsageText();
// "Mindloft X.Y.Z" and a newline.
std::string VersionText();

}  // namespace app
