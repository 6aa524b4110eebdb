// The configuration tables: built-in, local and freshly downloaded copies, served by name.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace Core {

// At start-up every table is downloaded from the configured base URL (all at once) into a temporary
// file; a download that is a sound table replaces the local copy and is cached for the run. Readers
// get the cached copy, else a sound local copy, else the built-in one. A local or downloaded copy
// takes every record it lacks from the built-in copy, so a copy made for an older build cannot hide
// a level added since. A copy from outside must also pass its game's proof (every level can be won)
// and be at most kMaxTableBytes long. Each copy is read and judged once per run; readers are handed
// the parsed table.
class CommonConfigMgr {
 public:
  void OnInit();
  void LoadGameConfigs();
  // Starts the downloads before the lobby is built, so that a slow server's time-out runs while the
  // rest starts up; LoadGameConfigs then waits for these instead of starting its own. Does nothing
  // without a base URL. EndEarlyDownloads waits for any that were never taken (at shut-down).
  static void StartEarlyDownloads();
  static void EndEarlyDownloads();
  // The table; valid until the next LoadGameConfigs.
  const nlohmann::json& GetConfig(const std::string& configName);

  // The real tables are a few KB; anything far larger is refused unread.
  static constexpr size_t kMaxTableBytes = 1024 * 1024;
  // The whole start-up fetch (downloads, reading, checks and proofs) ends within this many seconds.
  static constexpr double kStartUpBound = 2.0;
  // Of it, what the judging of the downloaded copies may take after the downloads.
  static constexpr double kJudgeReserve = 0.25;

  // How a copy from outside (downloaded or kept on disk) is judged: size, JSON nesting, shape,
  // completion from `builtIn`, the table check and the game's proof. Nothing (with the reasons
  // logged under `what`) when it is not to be used. A plain function of its input, for fuzzing.
  static std::optional<nlohmann::json> JudgeCopy(const std::string& configName, std::string_view text,
                                                 const nlohmann::json& builtIn, const std::string& what);

  const std::vector<std::string>& ConfigNames() const { return configNames; }
  bool IsCached(const std::string& configName) const { return configs.count(configName) > 0; }

  // Where the copies of a table live.
  static std::string RemoteUrl(const std::string& configName);  // "" when no base URL is set
  static std::string LocalPath(const std::string& configName);
  static std::string BuiltInPath(const std::string& configName);

 private:
  // One table's download, done off the main thread and judged on it.
  struct Fetch {
    std::string name;
    std::string url;
    std::string localPath;
    std::string tempPath;
    bool downloaded = false;
    bool tooLarge = false;
    std::string error;
  };
  using ConfigCb = std::function<void(const nlohmann::json&)>;
  // Every table's fetch, running side by side.
  struct Downloads {
    std::vector<Fetch> fetches;
    std::vector<std::thread> workers;
    std::chrono::steady_clock::time_point started;  // the start-up bound runs from here
    bool judged = false;
    void Join();
    // Downloads never judged leave no temporary file behind.
    ~Downloads();
  };
  static std::unique_ptr<Downloads> Begin(const std::vector<std::string>& names);
  static std::unique_ptr<Downloads>& Early();

  static Fetch PrepareFetch(const std::string& configName);
  void AcceptFetch(Fetch& fetch, const ConfigCb& cb);

  static void Download(Fetch& fetch, double timeoutSeconds);
  // The built-in copy, parsed on first use and kept.
  const nlohmann::json& BuiltIn(const std::string& configName);

  std::vector<std::string> configNames;
  std::map<std::string, nlohmann::json> configs;
  std::map<std::string, nlohmann::json> builtIns;
  // Local copies judged unusable this run: not read again at every level entry.
  std::map<std::string, bool> localRefused;
};

}  // namespace Core
