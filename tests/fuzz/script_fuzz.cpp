// An automation script as any text: the driver's parser reads it into steps or refuses it with a short
// message naming the line; it never fails otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const app::DriverStep& s : app::Driver::ParseScript(text, "fuzz")) {
      if (s.line < 1) std::abort();
      if (s.kind == app::DriverStep::Kind::Frames && (s.frames < 0 || s.frames > app::Driver::kMaxFrames)) std::abort();
    }
  } catch (const app::DriverError& e) {
    // The name, the line number, a reason and a quote of at most 200 characters (escapes take up to 4 bytes).
    if (std::string_view(e.what()).size() > 1200) {
      std::fprintf(stderr, "message too long: %zu bytes\n", std::string_view(e.what()).size());
      std::abort();
    }
  }
  return 0;
}
