// Renders the game's SVG icon to a square PNG with the same SVG rasteriser
// the game draws its sprites with (SDL_image), so the desktop icons match.
// Usage: robotablas_iconrender IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IN.svg SIZE OUT.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "size must be 8..1024, not '%s'\n", argv[2]);
    return 2;
  }
  SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
  if (!rw) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!s) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  const int rc = IMG_SavePNG(s, argv[3]) == 0 ? 0 : 1;
  if (rc) std::fprintf(stderr, "cannot write %s: %s\n", argv[3], IMG_GetError());
  SDL_FreeSurface(s);
  return rc;
}
