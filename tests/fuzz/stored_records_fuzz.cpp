// The whole settings store as a damaged or edited one holds it: one "KEY=VALUE" per line, "#N" for a
// stored integer, else a text. The models and the ads manager must start on it, and count and record
// as play goes on, without failing.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ModelMgr.h"
#include "core/UserModel.h"
#include "lobby/Model/HallModel.h"
#include "sdk/AdsMgr.h"
#include "tests/fuzz/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Env& env = fuzzing::Env::Get();
  engine::SettingsStore& store = env.store();
  store.DeleteAll();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key(line.substr(0, eq));
    std::string_view value = line.substr(eq + 1);
    int n = 0;
    if (!value.empty() && value[0] == '#' &&
        std::from_chars(value.data() + 1, value.data() + value.size(), n).ptr == value.data() + value.size())
      store.SetInt(key, n);
    else
      store.SetString(key, std::string(value));
  }
  for (int launch = 0; launch < 2; ++launch) {  // what the first start wrote, the second reads
    env.Relaunch();
    Core::ZefGL::ModelMgr().OnInit();
    Core::ZefGL::AdsMgr().OnInit();
    Core::UserModel& user = *Core::UserModel::Ins;
    user.SetPassedLevelCount(user.PassedLevelCount() + 1);
    user.SetUsedPropCount(user.UsedPropCount() + 1);
    user.SetGetPropCount(user.GetPropCount() + 1);
    user.SetSkipGameCount(user.SkipGameCount() + 1);
    Hall::Scripts::Model::HallModel::Ins->BuildListItems();
  }
  return 0;
}
