// SDL_mixer, loaded when a sound device is first opened (never in a headless run).
#pragma once
#include <SDL_mixer.h>

#include "engine/lazy_library.h"

namespace engine::audio {

#define MINDLOFT_MIXER_FUNCTIONS(X)                                                                        \
  X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(Volume) X(PlayChannelTimed) X(HaltChannel) X(Playing) \
  X(Pause) X(Resume) X(LoadWAV_RW) X(FreeChunk)

// Mix_<name> as the member <name>.
struct MixerApi {
#define MINDLOFT_MIXER_SLOT(name) decltype(&::Mix_##name) name = nullptr;
  MINDLOFT_MIXER_FUNCTIONS(MINDLOFT_MIXER_SLOT)
#undef MINDLOFT_MIXER_SLOT
};

// Null from Get() when SDL_mixer cannot be loaded: the sound then falls back to the silent backend.
LazyLibrary<MixerApi>& MixerLibrary();

}  // namespace engine::audio
