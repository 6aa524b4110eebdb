// SDL_image, loaded at the first picture that is not one of the game's own QOI files (a PNG without its
// twin, a picture from the network).
#pragma once
#include <SDL_image.h>

#include "engine/lazy_library.h"

namespace engine::gfx {

#define MINDLOFT_IMAGE_FUNCTIONS(X) X(Load) X(Load_RW)

// IMG_<name> as the member <name>.
struct ImageApi {
#define MINDLOFT_IMAGE_SLOT(name) decltype(&::IMG_##name) name = nullptr;
  MINDLOFT_IMAGE_FUNCTIONS(MINDLOFT_IMAGE_SLOT)
#undef MINDLOFT_IMAGE_SLOT
};

// Null from Get() when SDL_image cannot be loaded: such pictures then fail to decode.
LazyLibrary<ImageApi>& ImageLibrary();

}  // namespace engine::gfx
