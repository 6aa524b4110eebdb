// The configuration tables: built-in, local and freshly downloaded copies, served by name.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace Core {

// At start-up every table is downloaded from the configured base URL (all at once, each with the
// 2-second limit) into a temporary file; a download that is a sound table replaces the local copy
// and is cached for the run. Readers get the cached copy, else a sound local copy, else the
// built-in one. A local or downloaded copy takes every record it lacks from the built-in copy, so a
// copy made for an older build cannot hide a level added since.
class CommonConfigMgr {
 public:
  void OnInit();
  void LoadGameConfigs();
  // Starts the downloads before the lobby is built, so that a slow server's time-out runs while the
  // rest starts up; LoadGameConfigs then waits for these instead of starting its own. Does nothing
  // without a base URL. EndEarlyDownloads waits for any that were never taken (at shut-down).
  static void StartEarlyDownloads();
  static void EndEarlyDownloads();
  nlohmann::json GetConfig(const std::string& configName);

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
    std::string error;
  };
  using ConfigCb = std::function<void(const nlohmann::json&)>;
  // Every table's fetch, running side by side.
  struct Downloads {
    std::vector<Fetch> fetches;
    std::vector<std::thread> workers;
    bool judged = false;
    void Join();
    // Downloads never judged leave no temporary file behind.
    ~Downloads();
  };
  static std::unique_ptr<Downloads> Begin(const std::vector<std::string>& names);
  static std::unique_ptr<Downloads>& Early();

  static Fetch PrepareFetch(const std::string& configName);
  static void Download(Fetch& fetch);
  void AcceptFetch(Fetch& fetch, const ConfigCb& cb);

  // The table a copy's text gives, completed from the built-in copy and checked; nothing (with the
  // reasons logged) when it is not a sound table.
  std::optional<nlohmann::json> Vet(const std::string& configName, const std::string& text, const std::string& what);
  static nlohmann::json BuiltIn(const std::string& configName);

  std::vector<std::string> configNames;
  std::map<std::string, nlohmann::json> configs;
};

}  // namespace Core
