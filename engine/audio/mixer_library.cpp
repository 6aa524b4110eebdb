// Binding SDL_mixer's table.
#include "engine/audio/mixer_library.h"

namespace engine::audio {
namespace {

void BindMixer(void* handle, MixerApi& api, std::string& missing) {
#define MINDLOFT_MIXER_BIND(name) MINDLOFT_LIBRARY_BIND(Mix_, name)
  MINDLOFT_MIXER_FUNCTIONS(MINDLOFT_MIXER_BIND)
#undef MINDLOFT_MIXER_BIND
}

}  // namespace

// The instance is created on the first call and never deleted, so the returned reference stays
// valid until the process ends, even for code that runs during static destruction.
LazyLibrary<MixerApi>& MixerLibrary() {
  static auto* library = new LazyLibrary<MixerApi>("SDL2_mixer", "no sound, the game plays silently", {"libSDL2_mixer-2.0.so.0"},
                                       &BindMixer);
  return *library;
}

}  // namespace engine::audio
