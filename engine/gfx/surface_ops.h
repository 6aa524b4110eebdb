// CPU pixel operations on ARGB8888 surfaces used while rasterising text: allocation, scaling, compositing.
#pragma once

struct SDL_Surface;

namespace engine::gfx {

// A cleared (fully transparent) ARGB8888 surface, or empty on failure.
SDL_Surface* NewArgbSurface(int width, int height);
// A new surface of the given size: area averaging when shrinking (emoji come at 109 px), bilinear when
// growing. Colour is averaged weighted by alpha so that edges do not darken.
SDL_Surface* ScaleArgb(SDL_Surface* source, int width, int height);
// Straight-alpha "over" of source (any 32-bit ARGB8888) onto dest at (x, y), clipped to dest.
void BlendOver(SDL_Surface* dest, SDL_Surface* source, int x, int y);

}  // namespace engine::gfx
