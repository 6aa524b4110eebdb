// The shared identity of one live SDL renderer, so that textures uploaded to it never outlive it.
#pragma once
#include <memory>

struct SDL_Renderer;

namespace engine::gfx {

// A Renderer owns the only strong reference and drops it before destroying the SDL renderer;
// textures hold weak references and skip freeing what SDL has already freed.
struct RenderContext {
  SDL_Renderer* sdl = nullptr;
};

}  // namespace engine::gfx
