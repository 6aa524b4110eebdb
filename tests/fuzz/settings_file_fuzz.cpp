// The data folder's "settings.json" as any text: it must load (the defaults where it is wrong).
#include <cstdint>
#include <fstream>
#include <string>

#include "core/Settings.h"
#include "tests/fuzz/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Env& env = fuzzing::Env::Get();
  const std::string path = env.dataDir() + "fuzz-settings.json";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  Core::Settings::Reset();
  Core::Settings::LoadFrom(path);
  Core::Settings::Current();
  std::filesystem::remove(path);
  return 0;
}
