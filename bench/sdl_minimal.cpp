// Opens a window, draws one line of Chinese text, presents one frame and quits: the floor that the
// game's own start-up is compared with.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sdl_minimal FONT.ttf\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("minimal", 0, 0, 540, 960, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  TTF_Font* font = TTF_OpenFont(argv[1], 48);
  if (!r || !font) {
    std::fprintf(stderr, "window or font: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, "阶段十二 试管玩法", SDL_Color{60, 50, 90, 255});
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_SetRenderDrawColor(r, 250, 240, 230, 255);
  SDL_RenderClear(r);
  SDL_Rect dst{20, 20, s->w, s->h};
  SDL_RenderCopy(r, t, nullptr, &dst);
  SDL_RenderPresent(r);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
