// Binding SDL_image's table.
#include "engine/gfx/image_library.h"

namespace engine::gfx {
namespace {

// Walks the same function list that declares ImageApi's members, so a new entry there gets its
// slot and its binding together.
void BindImage(void* handle, ImageApi& api, std::string& missing) {
#define MINDLOFT_IMAGE_BIND(name) MINDLOFT_LIBRARY_BIND(IMG_, name)
  MINDLOFT_IMAGE_FUNCTIONS(MINDLOFT_IMAGE_BIND)
#undef MINDLOFT_IMAGE_BIND
}

}  // namespace

LazyLibrary<ImageApi>& ImageLibrary() {
  // Never deleted, so the returned reference stays valid even during static destruction.
  static auto* library = new LazyLibrary<ImageApi>("SDL2_image", "pictures other than the game's own cannot be shown",
                                       {"libSDL2_image-2.0.so.0"}, &BindImage);
  return *library;
}

}  // namespace engine::gfx
