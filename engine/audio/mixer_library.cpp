// Binding SDL_mixer's table.
#include "engine/audio/mixer_library.h"

namespace engine::audio {
namespace {

void BindMixer(void* handle, MixerApi& api, std::string& missing) {
#ifdef __EMSCRIPTEN__
#define MINDLOFT_MIXER_BIND(name) api.name = &::Mix_##name;
#else
#define MINDLOFT_MIXER_BIND(name) \
  api.name = reinterpret_cast<decltype(api.name)>(FindLibrarySymbol(handle, "Mix_" #name, missing));
#endif
  MINDLOFT_MIXER_FUNCTIONS(MINDLOFT_MIXER_BIND)
#undef MINDLOFT_MIXER_BIND
}

}  // namespace

LazyLibrary<MixerApi>& MixerLibrary() {
  static LazyLibrary<MixerApi> library("SDL2_mixer", "no sound, the game plays silently", {"libSDL2_mixer-2.0.so.0"},
                                       &BindMixer);
  return library;
}

}  // namespace engine::audio
