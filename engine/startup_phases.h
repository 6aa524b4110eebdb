// Start-up phases for the figures: when MINDLOFT_PHASES names a file, the first time each phase is
// reached is written there at exit, in milliseconds since launch (MINDLOFT_LAUNCH_NS, the monotonic
// clock at exec, set by the caller) or since the first mark. Costs one getenv otherwise.
#pragma once

namespace engine::StartupPhases {

void Mark(const char* phase);

}  // namespace engine::StartupPhases
