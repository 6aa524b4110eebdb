// A kept copy of a remote table in the data folder, as a hostile server or a damaged disk leaves it. The
// first line of the input names the table, the rest is the file. The configuration manager must serve
// a table that reads (its own check passed, or the built-in copy) and never fail on the copy.
#include <cstdint>
#include <fstream>
#include <string>

#include "core/CommonConfigMgr.h"
#include "core/ConfigCheck.h"
#include "tests/fuzz/fuzz_env.h"
#include "tests/fuzz/table_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InstallTables();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nl = input.find('\n');
  if (nl == std::string::npos) return 0;
  const std::string name = input.substr(0, nl);
  bool known = false;
  for (const std::string& n : Core::ConfigTableNames()) known |= n == name;
  if (!known) return 0;
  fuzzing::Env& env = fuzzing::Env::Get();
  env.Relaunch();
  const std::string path = Core::CommonConfigMgr::LocalPath(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input.substr(nl + 1);
  Core::CommonConfigMgr mgr;
  mgr.OnInit();
  const nlohmann::json served = mgr.GetConfig(name);
  if (!Core::CheckConfigTable(name, served).empty()) {
    std::fprintf(stderr, "the configuration manager served a table %s that fails its check\n", name.c_str());
    std::abort();
  }
  fuzzing::ReadCheckedTable(name, served);
  mgr.GetConfig(name);  // a second read, from the cache when it was kept
  std::filesystem::remove(path);
  return 0;
}
