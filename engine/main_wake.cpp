/*
 * Holds one atomic function pointer, loaded once per Notify so the null test holds.
 */
#include "engine/main_wake.h"

#include <atomic>

namespace engine::MainWake {
namespace {
std::atomic<void (*)()> g_handler{nullptr};
}

void SetHandler(void (*handler)()) { g_handler.store(handler); }

void Notify() {
  if (auto* h = g_handler.load()) h();
}

}  // namespace engine::MainWake
